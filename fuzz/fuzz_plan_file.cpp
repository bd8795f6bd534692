// ParsePlanFile on any bytes: it reads or fails with a Failure, and what it
// reads is written and read back to the same content.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "calc/plan_file.h"
#include "fuzz/fuzz_common.h"
#include "runtime/failure.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    qor::PlanFileContent content;
    try {
        content = qor::ParsePlanFile(bytes);
    } catch (const qor::Failure &) {
        return 0;
    }
    qor::fuzz::Require(qor::ParsePlanFile(qor::FormatPlanFile(content)) == content,
                       "a plan read survives a write and a read", bytes);
    return 0;
}
