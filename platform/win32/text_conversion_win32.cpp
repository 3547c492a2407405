// Narrow text on Windows is the process's ANSI code page. WC_NO_BEST_FIT_CHARS keeps
// Windows from mapping a character it cannot represent to a look-alike (a full-width
// backslash to a backslash, say); the used-default flag then reports every character
// that had no exact form.
#include "platform/text_conversion.h"

#include <climits>

namespace {

// The conversion calls take int lengths; texts longer than that are not exact anyway
// for any host that passes them through a path API, and are refused as inexact.
bool FitsInt(size_t n) { return n <= static_cast<size_t>(INT_MAX); }

} // namespace

bool ConvertWideToNarrow(WideStringView wide, std::string &narrow)
{
    narrow.clear();
    if (wide.empty())
        return true;
    if (!FitsInt(wide.size()))
        return false;
    const int wideLength = static_cast<int>(wide.size());
    BOOL usedDefault = FALSE;
    const int size =
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), wideLength, nullptr, 0, nullptr, &usedDefault);
    if (size <= 0)
        return false;
    narrow.resize(static_cast<size_t>(size));
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), wideLength, narrow.data(), size, nullptr,
                        &usedDefault);
    return !usedDefault;
}

bool ConvertNarrowToWide(std::string_view narrow, WideString &wide)
{
    wide.clear();
    if (narrow.empty())
        return true;
    if (!FitsInt(narrow.size()))
        return false;
    const int narrowLength = static_cast<int>(narrow.size());
    const int size = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, narrow.data(), narrowLength, nullptr, 0);
    if (size > 0) {
        wide.resize(static_cast<size_t>(size));
        MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, narrow.data(), narrowLength, wide.data(), size);
        return true;
    }
    // Some byte sequence is not a character of the code page: convert what can be, with
    // the code page's default character in place of the rest.
    const int lenient = MultiByteToWideChar(CP_ACP, 0, narrow.data(), narrowLength, nullptr, 0);
    if (lenient <= 0)
        return false;
    wide.resize(static_cast<size_t>(lenient));
    MultiByteToWideChar(CP_ACP, 0, narrow.data(), narrowLength, wide.data(), lenient);
    return false;
}
