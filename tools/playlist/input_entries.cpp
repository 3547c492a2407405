/*
 * Cuts input into entries with one shared loop, at LF for lines and at NUL for records. Lines are
 * tidied and may be passed through as directives; records are kept byte for byte.
 */
#include "tools/playlist/input_entries.h"

namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// Calls take(record) for each record that `separator` ends, the last one also unended.
template <typename Take> void ForEachRecord(std::string_view input, char separator, Take take)
{
    // Input that ends with its separator leaves no empty record after it: "a\n" gives one record,
    // "a\n\nb" three.
    while (!input.empty()) {
        const size_t end = input.find(separator);
        take(input.substr(0, end));
        input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    }
}

bool IsBlank(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

} // namespace

std::vector<InputEntry> SplitInputLines(std::string_view input)
{
    if (input.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark)
        input.remove_prefix(kUtf8ByteOrderMark.size());
    std::vector<InputEntry> entries;
    ForEachRecord(input, '\n', [&](std::string_view line) {
        // The CR goes before the blank check, so that an empty CR LF line is skipped and front()
        // has a character to read.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!IsBlank(line))
            entries.push_back({std::string(line), line.front() == '#'});
    });
    return entries;
}

std::vector<InputEntry> SplitInputRecords(std::string_view input)
{
    std::vector<InputEntry> entries;
    ForEachRecord(input, '\0', [&](std::string_view record) {
        if (!record.empty())
            entries.push_back({std::string(record), false});
    });
    return entries;
}
