/*
 * Turns pairs of old and new paths into moved roots, and uses those to guess where further paths
 * went. Learn and Remember both store through Put, under a key in which spelling differences
 * between separators vanish. Candidates builds the same kind of key from each leading part of a
 * path, so its key must stay in step with KeyOf. Recency is the order of calls to Put, so
 * remembered moves count as older only if they are given before anything is learned.
 */
#include "moved_roots.h"

#include <algorithm>

std::string MovedRoots::KeyOf(size_t leadingSeparators, const std::vector<PathComponent> &components,
                              size_t count) const
{
    // Leading separators are kept by number, so "/old" and "old" get different keys. Between
    // components any run of separators becomes one '/', so "/old/A" with a count of 1 gives
    // "/old/".
    std::string key(leadingSeparators, '/');
    for (size_t i = 0; i < count; ++i) {
        AppendFolded(components[i].text, m_naming, key);
        key += '/';
    }
    return key;
}

void MovedRoots::Put(std::string key, Root root)
{
    // Stamped even when the root turns out to be known, which is what makes a repeated move the
    // latest.
    root.stamp = m_nextStamp++;
    m_deepest = std::max(m_deepest, root.components);
    std::vector<size_t> &same = m_byKey[std::move(key)];
    for (const size_t index : same) {
        // The same destination renews the existing root instead of adding a second. Once learned,
        // a root stays learned, even if it is remembered again.
        if (m_roots[index].move.to == root.move.to) {
            m_roots[index].stamp = root.stamp;
            m_roots[index].learned = m_roots[index].learned || root.learned;
            return;
        }
    }
    // The size before the push is the new root's index. Indices stay valid when m_roots grows,
    // where pointers would not.
    same.push_back(m_roots.size());
    m_roots.push_back(std::move(root));
}

bool MovedRoots::Learn(std::string_view requested, std::string_view picked)
{
    const SplitPath from = SplitComponents(requested), to = SplitComponents(picked);
    // For /old/A/b/x.wav picked as /new/A/b/x.wav, 3 of 4 components are common, so both lengths
    // are 1. The component at index 1 starts at offset 5, which gives the roots "/old/" and
    // "/new/".
    const size_t common = CommonTrailingComponents(requested, picked, m_naming);
    const size_t oldLength = from.components.size() - common;
    const size_t newLength = to.components.size() - common;
    // A root without components would be every path of its kind ("/" alone, or all
    // relative paths).
    if (common == 0 || oldLength == 0)
        return false;
    const size_t replacementEnd = newLength < to.components.size() ? to.components[newLength].offset : picked.size();
    TreeMove move{std::string(requested.substr(0, from.components[oldLength].offset)),
                  std::string(picked.substr(0, replacementEnd))};
    // Happens when all of a relative picked path is common, as for "A/x.wav": its first component
    // starts at offset 0.
    if (move.to.empty())
        return false;
    Put(KeyOf(from.leadingSeparators, from.components, oldLength), Root{std::move(move), oldLength, 0, true});
    return true;
}

bool MovedRoots::Remember(const TreeMove &move)
{
    const SplitPath from = SplitComponents(move.from);
    if (from.components.empty() || move.to.empty())
        return false;
    std::string key = KeyOf(from.leadingSeparators, from.components, from.components.size());
    TreeMove stored = move;
    // Candidates appends the rest of a path directly to the root, so the separator must be there
    // already.
    if (!IsPathSeparator(stored.from.back()))
        stored.from += m_naming.separator;
    if (!IsPathSeparator(stored.to.back()))
        stored.to += m_naming.separator;
    Put(std::move(key), Root{std::move(stored), from.components.size(), 0, false});
    return true;
}

std::vector<std::string> MovedRoots::Candidates(std::string_view path) const
{
    std::vector<std::string> candidates;
    if (m_roots.empty())
        return candidates;
    const SplitPath split = SplitComponents(path);
    // Pointers into m_roots are good here because nothing is added to it during the call.
    std::vector<const Root *> matching;
    // A root is looked up by each of the path's leading parts, never by the whole path.
    const size_t longest = std::min(m_deepest, split.components.size() == 0 ? 0 : split.components.size() - 1);
    // Grows by one component a turn, so each leading part is looked up without building its key
    // anew. No part longer than the deepest root is tried.
    std::string key(split.leadingSeparators, '/');
    key.reserve(path.size() + 1);
    for (size_t length = 1; length <= longest; ++length) {
        AppendFolded(split.components[length - 1].text, m_naming, key);
        key += '/';
        if (const auto found = m_byKey.find(key); found != m_byKey.end())
            for (const size_t index : found->second)
                matching.push_back(&m_roots[index]);
    }
    std::sort(matching.begin(), matching.end(), [](const Root *a, const Root *b) {
        return a->components != b->components ? a->components > b->components : a->stamp > b->stamp;
    });

    // Different roots can lead to one place: /old/ to /new/ and /old/A/ to /new/A/ give the same
    // candidate for a path under /old/A/.
    const auto add = [&](std::string candidate) {
        if (std::find(candidates.begin(), candidates.end(), candidate) == candidates.end())
            candidates.push_back(std::move(candidate));
    };
    for (const Root *root : matching) {
        // The index is in range because a matching root is at least one component shorter than the
        // path.
        const std::string_view rest = path.substr(split.components[root->components].offset);
        add(root->move.to + std::string(rest));
        const auto foreign = [&](char c) { return IsPathSeparator(c) && c != m_naming.separator; };
        // The unchanged spelling goes first, since a backslash may be part of a name on systems
        // that separate with '/'.
        if (std::any_of(rest.begin(), rest.end(), foreign)) {
            std::string native(rest);
            std::replace_if(native.begin(), native.end(), IsPathSeparator, m_naming.separator);
            add(root->move.to + native);
        }
    }
    return candidates;
}

std::vector<TreeMove> MovedRoots::Learned() const
{
    std::vector<const Root *> learned;
    for (const Root &root : m_roots)
        if (root.learned)
            learned.push_back(&root);
    // Put renews stamps in place, so the order of m_roots is not the order of learning.
    std::sort(learned.begin(), learned.end(), [](const Root *a, const Root *b) { return a->stamp < b->stamp; });
    std::vector<TreeMove> moves;
    moves.reserve(learned.size());
    for (const Root *root : learned)
        moves.push_back(root->move);
    return moves;
}
