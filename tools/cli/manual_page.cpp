#include "tools/cli/manual_page.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>
#include <utility>

#include "tools/cli/help_parts.h"

namespace {

// The sentences of the tool's help that are sections of the page, by the words they start with.
struct LabelledSection {
    std::string_view label;
    std::string_view heading;
};
constexpr std::array kLabelledSections = {
    LabelledSection{"Exit status:", "EXIT STATUS"},
    LabelledSection{"Environment:", "ENVIRONMENT"},
    LabelledSection{"Files:", "FILES"},
};

// Help text as roff sets it as text: the escape character as itself, every hyphen as a
// minus (so that an option reads and copies as typed, and no line is broken after one),
// quotes as typed rather than curled.
std::string RoffText(std::string_view text)
{
    std::string roff;
    for (const char c : text) {
        switch (c) {
        case '\\': roff += "\\e"; break;
        case '-': roff += "\\-"; break;
        case '\'': roff += "\\(aq"; break;
        case '`': roff += "\\(ga"; break;
        default: roff += c;
        }
    }
    return roff;
}

// A line of roff that must not be taken for a request, as one starting with a dot would be
// (a quote cannot start it, being escaped).
std::string TextLine(const std::string &roff) { return (roff.starts_with('.') ? "\\&" : "") + roff + "\n"; }

std::string RoffLine(std::string_view text) { return TextLine(RoffText(text)); }

bool IsWordCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'; }

// A term or a usage form as manual pages set them: what is typed as it stands in bold, a
// word in capitals, which stands for what the user gives (FILE, DIR), in italics.
std::string SynopsisText(std::string_view text)
{
    std::string roff;
    for (size_t i = 0; i < text.size();) {
        size_t end = i;
        while (end < text.size() && IsWordCharacter(text[end]))
            ++end;
        if (end == i) {
            roff += RoffText(text.substr(i, 1));
            ++i;
            continue;
        }
        const std::string_view word = text.substr(i, end - i);
        const bool placeholder = std::any_of(word.begin(), word.end(), [](char c) { return std::isupper(c); }) &&
                                 std::none_of(word.begin(), word.end(), [](char c) { return std::islower(c); });
        roff += (placeholder ? "\\fI" : "\\fB") + RoffText(word) + "\\fR";
        i = end;
    }
    return roff;
}

// The parts of one help, set under the heading last written.
std::string RoffParts(const std::vector<HelpPart> &parts)
{
    std::string roff;
    // Right below a heading, text needs no paragraph of its own.
    bool first = true;
    const auto paragraph = [&] { return first ? std::string() : std::string(".PP\n"); };
    for (const HelpPart &part : parts) {
        switch (part.kind) {
        case HelpPart::Kind::Usage:
            roff += paragraph() + ".nf\n";
            for (const std::string &form : part.lines)
                roff += TextLine(SynopsisText(form));
            roff += ".fi\n";
            break;
        case HelpPart::Kind::Paragraph:
            roff += paragraph();
            for (const std::string &line : part.lines)
                roff += RoffLine(line);
            break;
        case HelpPart::Kind::Term:
            roff += ".TP\n" + TextLine(SynopsisText(part.label));
            for (const std::string &line : part.lines)
                roff += RoffLine(line);
            break;
        case HelpPart::Kind::Numbered:
            roff += ".IP " + part.label + " 4\n";
            for (const std::string &line : part.lines)
                roff += RoffLine(line);
            break;
        case HelpPart::Kind::Verbatim: {
            size_t shared = std::string::npos;
            for (const std::string &line : part.lines)
                shared = std::min(shared, line.find_first_not_of(' '));
            roff += paragraph() + ".RS\n.nf\n";
            for (const std::string &line : part.lines)
                roff += RoffLine(std::string_view(line).substr(shared));
            roff += ".fi\n.RE\n";
            break;
        }
        }
        first = false;
    }
    return roff;
}

std::vector<std::string> SplitLines(std::string_view text)
{
    std::vector<std::string> lines;
    for (size_t start = 0;;) {
        const size_t end = text.find('\n', start);
        const std::string_view line = text.substr(start, end - start);
        lines.emplace_back(line.substr(std::min(line.find_first_not_of(' '), line.size())));
        if (end == std::string_view::npos)
            return lines;
        start = end + 1;
    }
}

std::string_view Trimmed(std::string_view text)
{
    const size_t start = text.find_first_not_of(" \n");
    if (start == std::string_view::npos)
        return {};
    return text.substr(start, text.find_last_not_of(" \n") - start + 1);
}

// Where the first labelled sentence of `text` from `from` on starts, and which it is.
std::pair<size_t, const LabelledSection *> FindLabelledSentence(std::string_view text, size_t from)
{
    std::pair<size_t, const LabelledSection *> first{std::string_view::npos, nullptr};
    for (const LabelledSection &section : kLabelledSections) {
        for (size_t at = text.find(section.label, from); at != std::string_view::npos;
             at = text.find(section.label, at + 1)) {
            const bool startsSentence =
                at == 0 || (at >= 2 && (text[at - 1] == ' ' || text[at - 1] == '\n') &&
                            std::string_view(".!?").find(text[at - 2]) != std::string_view::npos);
            if (startsSentence) {
                if (at < first.first)
                    first = {at, &section};
                break;
            }
        }
    }
    return first;
}

struct ToolPage {
    std::vector<HelpPart> usage;
    std::vector<HelpPart> description;
    // One list of parts per labelled section, in the order of kLabelledSections.
    std::array<std::vector<HelpPart>, kLabelledSections.size()> sections;
};

// The tool's help, shared out among the page's sections. The items right below a paragraph
// that ends in a labelled section's sentence are that section's too ("Exit status:" and
// the statuses listed under it).
ToolPage ShareOut(std::string_view toolHelp)
{
    ToolPage page;
    std::vector<HelpPart> *items = &page.description;
    for (HelpPart &part : ReadHelpParts(toolHelp)) {
        if (part.kind == HelpPart::Kind::Usage) {
            page.usage.push_back(std::move(part));
            continue;
        }
        if (part.kind != HelpPart::Kind::Paragraph) {
            items->push_back(std::move(part));
            continue;
        }
        items = &page.description;
        std::string text;
        for (const std::string &line : part.lines)
            text += (text.empty() ? "" : "\n") + line;
        auto [at, section] = FindLabelledSentence(text, 0);
        if (const std::string_view before = Trimmed(std::string_view(text).substr(0, at)); !before.empty())
            page.description.push_back({HelpPart::Kind::Paragraph, {}, SplitLines(before)});
        while (section) {
            const size_t index = static_cast<size_t>(section - kLabelledSections.data());
            const size_t bodyStart = at + section->label.size();
            const auto [next, nextSection] = FindLabelledSentence(text, bodyStart);
            std::string body(Trimmed(std::string_view(text).substr(bodyStart, next - bodyStart)));
            if (!body.empty()) {
                // The heading says what the label said; the sentence now starts the section.
                body[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(body[0])));
                page.sections[index].push_back({HelpPart::Kind::Paragraph, {}, SplitLines(body)});
            }
            items = &page.sections[index];
            at = next;
            section = nextSection;
        }
    }
    return page;
}

// What NAME says of the tool: the first paragraph of its help, as a phrase.
std::string Summary(const std::vector<HelpPart> &description)
{
    const auto paragraph = std::find_if(description.begin(), description.end(),
                                        [](const HelpPart &part) { return part.kind == HelpPart::Kind::Paragraph; });
    if (paragraph == description.end())
        return {};
    std::string summary;
    for (const std::string &line : paragraph->lines)
        summary += (summary.empty() ? "" : " ") + line;
    if (summary.ends_with('.'))
        summary.pop_back();
    summary[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(summary[0])));
    return summary;
}

} // namespace

ManualPage MakeManualPage(const ManualPageSource &source)
{
    ToolPage tool = ShareOut(source.toolHelp);
    const std::string summary = Summary(tool.description);
    if (summary.empty())
        return {{}, "the tool's help has no paragraph to name the tool by"};

    std::vector<std::vector<HelpPart>> commands;
    HelpPart synopsis{HelpPart::Kind::Usage, {}, {}};
    for (const HelpPart &usage : tool.usage)
        synopsis.lines.insert(synopsis.lines.end(), usage.lines.begin(), usage.lines.end());
    for (const CommandHelp &command : source.commands) {
        commands.push_back(ReadHelpParts(command.help));
        for (const HelpPart &part : commands.back())
            if (part.kind == HelpPart::Kind::Usage)
                synopsis.lines.insert(synopsis.lines.end(), part.lines.begin(), part.lines.end());
    }

    std::string roff = ".\\\" Made from the tool's help, which says the same: the help is where to change it.\n";
    roff += ".TH KORVANE 1 \"" + std::string(source.date) + "\" \"korvane " + std::string(source.version) +
            "\" \"User Commands\"\n";
    // Lines are broken between words only, as the help breaks them: a word hyphenated at a
    // line's end would not be the help's word. They are set flush left, so that a line with a
    // long path in it is not stretched (the formatter warns where it cannot stretch one).
    roff += ".nh\n.ad l\n";
    roff += ".SH NAME\nkorvane \\- " + RoffText(summary) + "\n";
    roff += ".SH SYNOPSIS\n" + RoffParts({synopsis});
    roff += ".SH DESCRIPTION\n" + RoffParts(tool.description);
    if (!source.commands.empty()) {
        roff += ".SH COMMANDS\n";
        for (size_t i = 0; i < source.commands.size(); ++i)
            roff += ".SS " + RoffText(source.commands[i].name) + "\n" + RoffParts(commands[i]);
    }
    for (size_t i = 0; i < kLabelledSections.size(); ++i)
        if (!tool.sections[i].empty())
            roff += ".SH " + std::string(kLabelledSections[i].heading) + "\n" + RoffParts(tool.sections[i]);
    return {roff, {}};
}
