// The conversions between the interface's wide text and the system's narrow text, on any
// bytes: the input is read once as narrow text and once as wide text (its bytes in pairs).
//
// A path is stored and opened in its narrow form and handed back to the host in its wide
// form, so an exact conversion must lose nothing either way, and an inexact one must say so.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "platform/text_conversion.h"

namespace {

void CheckNarrowInput(std::string_view narrow)
{
    WideString wide;
    const bool exact = ConvertNarrowToWide(narrow, wide);
    // Locate judges by the narrow length whether a candidate can fit the host's buffer.
    Require(wide.size() <= narrow.size(), "the wide form has no more units than the narrow text has bytes");
    std::string back;
    const bool backExact = ConvertWideToNarrow(wide, back);
    if (exact) {
        Require(backExact, "the wide form of exact narrow text converts back exactly");
        Require(back == narrow, "exact narrow text comes back byte for byte");
    }
}

void CheckWideInput(const WideString &wide)
{
    std::string narrow;
    const bool exact = ConvertWideToNarrow(wide, narrow);
    WideString back;
    const bool backExact = ConvertNarrowToWide(narrow, back);
    Require(backExact, "what the wide-to-narrow conversion writes is valid narrow text");
    if (exact)
        Require(back == wide, "exact wide text comes back unit for unit");
    else
        Require(back != wide, "an inexact conversion changed the text");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    CheckNarrowInput(std::string_view(reinterpret_cast<const char *>(data), size));
    WideString wide(size / sizeof(WCHAR), WCHAR{0});
    std::memcpy(wide.data(), data, wide.size() * sizeof(WCHAR));
    CheckWideInput(wide);
    return 0;
}
