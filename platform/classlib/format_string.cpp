/*
 * Replaces numbered placeholders in a single pass over the template; the resource variants first
 * load that template by its identifier and then share the same pass.
 */
#include "platform/classlib/format_string.h"

#include "platform/resource_string.h"

namespace {

// A placeholder has one digit, so "%12" is %1 followed by a plain 2.
constexpr int kMostTexts = 9;

void FormatResourceString(std::string &rString, UINT nIDS, LPCSTR const *rglpsz, int nString)
{
    std::string format;
    if (!LoadResourceString(nIDS, format)) {
        rString.clear();
        return;
    }
    AfxFormatStrings(rString, format.c_str(), rglpsz, nString);
}

} // namespace

void AfxFormatStrings(std::string &rString, LPCSTR lpszFormat, LPCSTR const *rglpsz, int nString)
{
    // Built aside, so that `rString` may also be one of the inputs.
    std::string result;
    const std::string_view format = lpszFormat ? lpszFormat : "";
    const int usable = nString < kMostTexts ? nString : kMostTexts;
    for (size_t i = 0; i < format.size(); ++i) {
        const char next = i + 1 < format.size() ? format[i + 1] : '\0';
        // With two texts, "%2" gives index 1 and takes rglpsz[1]; "%0" gives -1 and "%3" gives 2,
        // so both are copied unchanged.
        const int index = next - '1';
        if (format[i] == '%' && index >= 0 && index < usable) {
            if (LPCSTR text = rglpsz[index]) {
                result += text;
            }
            // Steps over the digit as well, even for a null text, whose placeholder thus vanishes.
            ++i;
        } else {
            result += format[i];
        }
    }
    rString = std::move(result);
}

void AfxFormatString1(std::string &rString, UINT nIDS, LPCSTR lpsz1)
{
    LPCSTR const texts[] = {lpsz1};
    FormatResourceString(rString, nIDS, texts, 1);
}

void AfxFormatString2(std::string &rString, UINT nIDS, LPCSTR lpsz1, LPCSTR lpsz2)
{
    LPCSTR const texts[] = {lpsz1, lpsz2};
    FormatResourceString(rString, nIDS, texts, 2);
}
