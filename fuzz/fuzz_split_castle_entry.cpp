// SplitCastleEntry on any text: the six fields joined again split into the
// same six fields.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_common.h"
#include "places/castle_entry.h"

// Splitting is checked instead of comparing the joined text with the input, because joining adds
// missing colons: "7" becomes "7:::::".
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const qor::CastleFields fields = qor::SplitCastleEntry(text);
    const std::string joined = qor::MakeCastleEntry(fields);
    qor::fuzz::Require(qor::SplitCastleEntry(joined) == fields, "split of a made entry", text);
    std::size_t length = 0;
    for (const std::string *field :
         {&fields.x, &fields.y, &fields.name, &fields.horses, &fields.foot, &fields.wheels}) {
        length += field->size();
    }
    // Splitting only drops colons and copies the other bytes once, so "1:2:a:3:4:5:6" (13 bytes)
    // gives fields of 7 bytes together.
    qor::fuzz::Require(length <= text.size(), "no field grows", text);
    return 0;
}
