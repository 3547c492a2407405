// Conversion between the interface's wide text and the narrow text the system works in.
//
// Narrow text is the ANSI code page on Windows and UTF-8 on Linux. Both directions
// convert texts of any length whole. Each tells whether the conversion was exact: a
// character that has no narrow form (Windows would put a default character or a
// "best fit" look-alike in its place; on Linux an unpaired surrogate becomes U+FFFD)
// must never silently turn one path into another, so callers that store or open the
// text refuse an inexact one.
#pragma once

#include <string>
#include <string_view>

#include <korvane/com_abi.h>

using WideString = std::basic_string<WCHAR>;
using WideStringView = std::basic_string_view<WCHAR>;

// Converts `wide` to narrow text in `narrow`. Returns true when every character has an
// exact narrow form; otherwise `narrow` holds the text with replacement characters.
bool ConvertWideToNarrow(WideStringView wide, std::string &narrow);

// Converts `narrow` to wide text in `wide`. Returns true when every byte sequence was a
// valid character; otherwise `wide` holds the text with replacement characters.
bool ConvertNarrowToWide(std::string_view narrow, WideString &wide);

// A zero-terminated wide text as a view; a null pointer gives the empty view.
inline WideStringView WideView(LPCWSTR text) { return text ? WideStringView(text) : WideStringView(); }
