// The class library's string formatting: a template from the string table with its
// placeholders %1, %2, ... replaced by texts.
#pragma once

#include <string>

#include "platform/platform.h"

// Sets `rString` to `lpszFormat` with each placeholder %1 ... %<nString> replaced by the
// matching text of `rglpsz` (a null text counts as the empty text). Only the template is
// scanned: an inserted text that holds "%2" stays as it is. A '%' that is not followed by
// the number of a given text ("%3" with two texts, "%%", a '%' at the end) is copied as it
// is. At most nine texts are used.
void AfxFormatStrings(std::string &rString, LPCSTR lpszFormat, LPCSTR const *rglpsz, int nString);

// String `nIDS` of the current module's string table with %1 replaced by `lpsz1`; the empty
// text when the table has no such string.
void AfxFormatString1(std::string &rString, UINT nIDS, LPCSTR lpsz1);

// String `nIDS` of the current module's string table with %1 replaced by `lpsz1` and %2 by
// `lpsz2`; the empty text when the table has no such string.
void AfxFormatString2(std::string &rString, UINT nIDS, LPCSTR lpsz1, LPCSTR lpsz2);
