#include "moved_roots.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr std::string_view kSeparators = "\\/";

bool IsSeparator(char c) { return kSeparators.find(c) != std::string_view::npos; }

struct Component {
    std::string_view text;
    size_t offset; // where it starts in the path
};

// A path as its leading separators and its components; repeated separators within the
// path make no empty components.
struct SplitPath {
    size_t leadingSeparators = 0;
    std::vector<Component> components;
};

SplitPath Split(std::string_view path)
{
    SplitPath split;
    size_t i = 0;
    while (i < path.size() && IsSeparator(path[i]))
        ++i;
    split.leadingSeparators = i;
    while (i < path.size()) {
        const size_t end = std::min(path.find_first_of(kSeparators, i), path.size());
        split.components.push_back({path.substr(i, end - i), i});
        i = end;
        while (i < path.size() && IsSeparator(path[i]))
            ++i;
    }
    return split;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace

bool MovedRoots::SameComponent(std::string_view a, std::string_view b) const
{
    return m_naming.ignoresCase ? EqualIgnoringCase(a, b) : a == b;
}

bool MovedRoots::Learn(std::string_view requested, std::string_view picked)
{
    const SplitPath from = Split(requested), to = Split(picked);
    size_t common = 0;
    while (common < from.components.size() && common < to.components.size() &&
           SameComponent(from.components[from.components.size() - 1 - common].text,
                         to.components[to.components.size() - 1 - common].text))
        ++common;
    const size_t oldLength = from.components.size() - common;
    const size_t newLength = to.components.size() - common;
    // A root without components would be every path of its kind ("/" alone, or all
    // relative paths).
    if (common == 0 || oldLength == 0)
        return false;
    const size_t replacementEnd = newLength < to.components.size() ? to.components[newLength].offset : picked.size();
    Root root{from.leadingSeparators, {}, std::string(picked.substr(0, replacementEnd))};
    if (root.replacement.empty())
        return false;
    for (size_t i = 0; i < oldLength; ++i)
        root.components.emplace_back(from.components[i].text);
    m_roots.push_back(std::move(root));
    return true;
}

std::vector<std::string> MovedRoots::Candidates(std::string_view path) const
{
    const SplitPath split = Split(path);
    std::vector<const Root *> matching;
    for (auto root = m_roots.rbegin(); root != m_roots.rend(); ++root) {
        const bool leadsIn =
            root->leadingSeparators == split.leadingSeparators && root->components.size() < split.components.size() &&
            std::equal(root->components.begin(), root->components.end(), split.components.begin(),
                       [&](const std::string &a, const Component &b) { return SameComponent(a, b.text); });
        if (leadsIn)
            matching.push_back(&*root);
    }
    std::stable_sort(matching.begin(), matching.end(),
                     [](const Root *a, const Root *b) { return a->components.size() > b->components.size(); });

    std::vector<std::string> candidates;
    const auto add = [&](std::string candidate) {
        if (std::find(candidates.begin(), candidates.end(), candidate) == candidates.end())
            candidates.push_back(std::move(candidate));
    };
    for (const Root *root : matching) {
        const std::string_view rest = path.substr(split.components[root->components.size()].offset);
        add(root->replacement + std::string(rest));
        std::string native(rest);
        std::replace_if(native.begin(), native.end(), IsSeparator, m_naming.separator);
        add(root->replacement + native);
    }
    return candidates;
}
