// A help text read back into its parts, so that other forms of it (the manual page) are made
// from the one text that `--help` prints. Its layout is what tells them apart:
//
//   usage: FORM         the usage; the indented lines right below it are more forms
//   Lines at the left   a paragraph, up to a blank line or an indented line
//     TERM  TEXT        an item: a term (an option, a command) and, after two spaces or
//                       more, its text, continued by the more deeply indented lines below
//     1. TEXT           a numbered item, continued the same way
//     anything else     lines whose layout is their meaning (an example), kept as they are
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct HelpPart {
    enum class Kind { Usage, Paragraph, Term, Numbered, Verbatim };
    Kind kind = Kind::Paragraph;
    // Term: the term ("--output FILE"); Numbered: the number with its dot ("1.").
    std::string label;
    // Usage: one form a line, without "usage:". Paragraph, Term, Numbered: the text's lines
    // without their indentation. Verbatim: the lines as they stand, indentation and all.
    std::vector<std::string> lines;
};

std::vector<HelpPart> ReadHelpParts(std::string_view help);
