/*
 * Splits a help text into typed parts by its layout alone. ReadHelpParts first cuts the text into
 * trimmed lines, then walks them with one index: the indentation of the line it stands on picks
 * the kind of part, and the lines below are taken in for as long as they fit that part. Item sorts
 * indented lines into terms, numbered items and verbatim text. The parts own copies of their text,
 * so the help need not outlive them.
 */
#include "tools/cli/help_parts.h"

namespace {

constexpr std::string_view kUsage = "usage: ";

size_t Indentation(std::string_view line)
{
    const size_t text = line.find_first_not_of(' ');
    return text == std::string_view::npos ? line.size() : text;
}

// Also drops a carriage return, so a text with CR LF line ends gives the same lines, and a line of
// blanks counts as empty.
std::string_view TrimmedRight(std::string_view text)
{
    const size_t end = text.find_last_not_of(" \t\r");
    return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

std::vector<std::string_view> Lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        lines.push_back(TrimmedRight(text.substr(0, end)));
        // A line break at the very end adds no empty line: "a\n" gives one line.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return lines;
}

// The number of a numbered item ("12."), when `text` starts with one and a space.
size_t NumberLength(std::string_view text)
{
    // For "12. text" the digits end at 2, where ". " follows, and the result is 3: the dot counts,
    // the space does not.
    const size_t digits = text.find_first_not_of("0123456789");
    if (digits == 0 || digits == std::string_view::npos || text.substr(digits, 2) != ". ")
        return 0;
    return digits + 1;
}

// The item that the indented `line` starts.
HelpPart Item(std::string_view line, size_t indentation)
{
    const std::string_view text = line.substr(indentation);
    // Tried before the number, so a numbered item must have no double space in its first line, or
    // it becomes a term. The line is trimmed on the right, so there is always text after the gap.
    if (const size_t gap = text.find("  "); gap != std::string_view::npos)
        return {HelpPart::Kind::Term,
                std::string(text.substr(0, gap)),
                {std::string(text.substr(text.find_first_not_of(' ', gap)))}};
    if (const size_t number = NumberLength(text); number != 0)
        return {HelpPart::Kind::Numbered, std::string(text.substr(0, number)), {std::string(text.substr(number + 1))}};
    return {HelpPart::Kind::Verbatim, {}, {std::string(line)}};
}

} // namespace

std::vector<HelpPart> ReadHelpParts(std::string_view help)
{
    const std::vector<std::string_view> lines = Lines(help);
    std::vector<HelpPart> parts;
    size_t i = 0;
    // Reads the index by reference, so each test sees the line that the loop has just moved to. A
    // blank line ends every part.
    const auto more = [&](auto belongs) { return i < lines.size() && !lines[i].empty() && belongs(lines[i]); };
    while (i < lines.size()) {
        const std::string_view line = lines[i];
        const size_t indentation = Indentation(line);
        if (line.empty()) {
            ++i;
        } else if (indentation == 0 && line.substr(0, kUsage.size()) == kUsage) {
            HelpPart usage{HelpPart::Kind::Usage, {}, {std::string(line.substr(kUsage.size()))}};
            for (++i; more([](std::string_view next) { return Indentation(next) > 0; }); ++i)
                usage.lines.emplace_back(lines[i].substr(Indentation(lines[i])));
            parts.push_back(std::move(usage));
        } else if (indentation == 0) {
            HelpPart paragraph{HelpPart::Kind::Paragraph, {}, {}};
            // Does not step past the current line first: that line passes the test itself, which
            // guarantees progress.
            for (; more([](std::string_view next) { return Indentation(next) == 0; }); ++i)
                paragraph.lines.emplace_back(lines[i]);
            parts.push_back(std::move(paragraph));
        } else {
            // Verbatim lines right below verbatim lines are one block, as they stand in the help.
            const bool followsVerbatim =
                i > 0 && !lines[i - 1].empty() && !parts.empty() && parts.back().kind == HelpPart::Kind::Verbatim;
            HelpPart item = Item(line, indentation);
            // Only deeper lines continue an item; one at the same indentation starts the next.
            for (++i; more([&](std::string_view next) { return Indentation(next) > indentation; }); ++i) {
                const size_t keep = item.kind == HelpPart::Kind::Verbatim ? 0 : Indentation(lines[i]);
                item.lines.emplace_back(lines[i].substr(keep));
            }
            if (item.kind == HelpPart::Kind::Verbatim && followsVerbatim)
                parts.back().lines.insert(parts.back().lines.end(), item.lines.begin(), item.lines.end());
            else
                parts.push_back(std::move(item));
        }
    }
    return parts;
}
