// The settings file: any bytes load without a crash, and the lists read are
// saved and reloaded unchanged, through the program's own save and load on a
// file system that lives in memory (storage/file_system_memory.cpp), so that a
// run takes microseconds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_common.h"
#include "storage/settings_file.h"

namespace {

struct Lists {
    qor::EntryList castles, targets;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    Lists first;
    qor::ParseSettings(bytes, first.castles, first.targets);

    const std::string path = "qor.ini";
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
