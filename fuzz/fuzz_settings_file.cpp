// The settings file: any bytes load without a crash, and the lists read are
// saved and reloaded unchanged (through a real file, as the program does).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_common.h"
#include "places/settings_file.h"

namespace {

struct Lists {
    qor::EntryList castles, targets;
};

std::string ScratchFile() {
    static const std::string path = [] {
        char dir[] = "/tmp/qor-fuzz-XXXXXX";
        const char *made = mkdtemp(dir);
        if (made == nullptr) qor::fuzz::Broken("scratch directory", dir);
        return std::string(made) + "/qor.ini";
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    Lists first;
    qor::ParseSettings(bytes, first.castles, first.targets);

    const std::string path = ScratchFile();
    qor::SaveSettings(path, first.castles, first.targets);
    Lists second;
    qor::fuzz::Require(qor::LoadSettings(path, second.castles, second.targets), "saved file exists",
                       bytes);
    qor::fuzz::Require(second.castles == first.castles, "castles survive save and reload", bytes);
    qor::fuzz::Require(second.targets == first.targets, "targets survive save and reload", bytes);
    qor::fuzz::Require(qor::FormatSettings(second.castles, second.targets) ==
                           qor::FormatSettings(first.castles, first.targets),
                       "the file is written the same way again", bytes);
    return 0;
}
