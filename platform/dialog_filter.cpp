/*
 * Cuts the filter into pairs by consuming a view from its front, and copies only the kept pieces
 * into strings, so the result does not depend on the caller's text.
 */
#include "platform/dialog_filter.h"

namespace {

constexpr char kElementEnd = '|';
constexpr char kPatternSeparator = ';';

std::string_view TrimBlanks(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::vector<std::string> SplitPatternList(std::string_view list)
{
    std::vector<std::string> patterns;
    while (true) {
        const auto end = list.find(kPatternSeparator);
        // Without a further separator, end is npos and the whole remainder is the last pattern.
        const std::string_view pattern = TrimBlanks(list.substr(0, end));
        if (!pattern.empty()) {
            patterns.emplace_back(pattern);
        }
        if (end == std::string_view::npos) {
            return patterns;
        }
        list.remove_prefix(end + 1);
    }
}

// Takes the next element off the front of `rest`; an empty result ends the filter.
std::string_view TakeElement(std::string_view &rest)
{
    const auto end = rest.find(kElementEnd);
    const std::string_view element = rest.substr(0, end);
    // An unterminated element empties the rest, so the next call returns an empty element and the
    // caller's loop ends.
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    return element;
}

} // namespace

std::vector<FileTypeFilter> ParseDialogFilter(std::string_view filter)
{
    std::vector<FileTypeFilter> choices;
    std::string_view rest = filter;
    while (true) {
        const std::string_view display = TakeElement(rest);
        if (display.empty()) {
            return choices;
        }
        const std::string_view patternList = TakeElement(rest);
        if (patternList.empty()) {
            return choices;
        }
        std::vector<std::string> patterns = SplitPatternList(patternList);
        // A list such as " ; " is a non-empty element without patterns: its pair is dropped, but
        // reading continues with the next one.
        if (!patterns.empty()) {
            choices.push_back({std::string(display), std::move(patterns)});
        }
    }
}
