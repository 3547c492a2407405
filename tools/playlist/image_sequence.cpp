/*
 * Tells an image sequence by the last component of its path, finds one file on disk to stand for
 * it, and moves the pattern to that file's folder. The query is split off first, since it belongs
 * to no file's name. A numbered field is looked for before the ".all." prefix, both when a path is
 * recognised and when its file is sought, so the two agree.
 */
#include "tools/playlist/image_sequence.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>

#include "tools/host/host_system.h"
#include "tools/host/path_components.h"
#include "tools/host/tree_walk.h"
#include "tools/playlist/playlist_lines.h"

namespace {

constexpr std::string_view kAll = ".all.";
constexpr std::string_view kBegin = "begin=";
constexpr int kGap = 100; // numbers a player looks past for a sequence's first frame

// A numbered pattern's "%d" or "%0Nd": where it starts, how long it is, and the digits
// it pads the number to.
struct NumberField {
    size_t start = 0, length = 0;
    int width = 0;
};

// Takes the first '%' with only digits, or nothing, between it and a 'd'; others are passed over.
// "50%_%04d.png" gives start 4, length 4, width 4.
std::optional<NumberField> NumberFieldOf(std::string_view name)
{
    for (size_t at = name.find('%'); at != std::string_view::npos; at = name.find('%', at + 1)) {
        size_t end = at + 1;
        while (end < name.size() && name[end] >= '0' && name[end] <= '9')
            ++end;
        if (end < name.size() && name[end] == 'd') {
            NumberField field{at, end + 1 - at, 0};
            // For "%d" there are no digits to parse, and the width stays 0: no padding.
            std::from_chars(name.data() + at + 1, name.data() + end, field.width);
            return field;
        }
    }
    return std::nullopt;
}

// `path` split at its query: the path, and "?..." or "".
std::pair<std::string_view, std::string_view> SplitQuery(std::string_view path)
{
    // The search starts at the last component, so a '?' in a folder's name begins no query.
    const size_t query = path.find('?', path.size() - LastComponent(path, kFileNaming.syntax).size());
    if (query == std::string_view::npos)
        return {path, {}};
    return {path.substr(0, query), path.substr(query)};
}

int BeginOf(std::string_view query)
{
    // Parsing stops at the first character that is no digit: "?begin=101&x=1" gives 101. A
    // missing, unreadable or negative number gives 0.
    const size_t at = query.find(kBegin);
    int begin = 0;
    if (at != std::string_view::npos)
        std::from_chars(query.data() + at + kBegin.size(), query.data() + query.size(), begin);
    return std::max(begin, 0);
}

std::string Frame(std::string_view path, const NumberField &field, int number)
{
    const std::string_view name = LastComponent(path, kFileNaming.syntax);
    // The field's start counts from the name, not from the path. With number 101,
    // "a/shot_%05d.png" becomes "a/shot_00101.png".
    const size_t start = path.size() - name.size() + field.start;
    char digits[32];
    std::snprintf(digits, sizeof digits, "%0*d", field.width, number);
    return std::string(path.substr(0, start)) + digits + std::string(path.substr(start + field.length));
}

} // namespace

bool IsImageSequence(std::string_view path)
{
    const std::string_view name = LastComponent(SplitQuery(path).first, kFileNaming.syntax);
    return NumberFieldOf(name) || StartsWithIgnoringCase(name, kAll);
}

std::string StandInOfSequence(const std::string &pattern)
{
    const auto [path, query] = SplitQuery(pattern);
    const std::string_view name = LastComponent(path, kFileNaming.syntax);
    if (const std::optional<NumberField> field = NumberFieldOf(name)) {
        const int begin = BeginOf(query);
        for (int number = begin; number < begin + kGap; ++number)
            if (std::string frame = Frame(path, *field, number); PathExists(frame))
                return frame;
        return Frame(path, *field, begin);
    }
    if (!StartsWithIgnoringCase(name, kAll))
        return pattern;
    const std::string folder(DirectoryPart(path, kFileNaming.syntax));
    // One less than the prefix's size keeps its last dot as the extension's.
    const std::string_view extension = name.substr(kAll.size() - 1); // ".png"
    std::optional<std::string> first;
    ListFilesUnder(folder, [&](std::string file) {
        // Files of deeper folders are dropped by the length of their folder's path. The least name
        // is kept, so the order of the walk does not matter.
        if (DirectoryPart(file, kFileNaming.syntax).size() == folder.size() && EndsWithIgnoringCase(file, extension) &&
            (!first || file < *first))
            first = std::move(file);
    });
    return first ? *first : pattern;
}

std::string SequenceBeside(std::string_view standIn, std::string_view pattern)
{
    // The pattern's name keeps its field and its query, so a begin= still holds in the new folder.
    return std::string(DirectoryPart(standIn, kFileNaming.syntax)) +
           std::string(pattern.substr(DirectoryPart(pattern, kFileNaming.syntax).size()));
}
