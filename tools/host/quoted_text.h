// Text from a playlist or the file system as the tool shows it in a report or a message:
// a name may hold any byte but NUL, and a line end, a tab or an escape sequence in one
// would split the report's lines and fields or drive the terminal. Such a text is shown
// as a terminal's tools show it: in double quotes, with C escapes.
#pragma once

#include <string>
#include <string_view>

// Whether `text` holds a control character (a byte below 0x20, or DEL); the second form
// does not count those in `allowed`.
bool HasControlCharacter(std::string_view text);
bool HasControlCharacterOtherThan(std::string_view text, std::string_view allowed);

// `text` as it is when it holds no control character and starts with no '"'; else in
// double quotes, each control character, '"' and '\' escaped (\n, \t, \033, \\, \").
std::string QuotedText(std::string_view text);
void AppendQuoted(std::string_view text, std::string &to);

// A message's whole text with each control character escaped as in
// QuotedText, without quotes: for a message that carries a reader's or the system's
// words about a name, in which the name was not quoted.
std::string EscapedControls(std::string_view message);
