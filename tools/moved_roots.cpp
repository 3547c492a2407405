#include "moved_roots.h"

#include <algorithm>

std::string MovedRoots::KeyOf(size_t leadingSeparators, const std::vector<PathComponent> &components,
                              size_t count) const
{
    std::string key(leadingSeparators, '/');
    for (size_t i = 0; i < count; ++i) {
        AppendFolded(components[i].text, m_naming, key);
        key += '/';
    }
    return key;
}

void MovedRoots::Put(std::string key, Root root)
{
    root.stamp = m_nextStamp++;
    m_deepest = std::max(m_deepest, root.components);
    if (m_rootLengths.size() <= root.components)
        m_rootLengths.resize(root.components + 1);
    m_rootLengths[root.components] = true;
    std::vector<size_t> &same = m_byKey[std::move(key)];
    for (const size_t index : same) {
        if (m_roots[index].move.to == root.move.to) {
            m_roots[index].stamp = root.stamp;
            m_roots[index].learned = m_roots[index].learned || root.learned;
            return;
        }
    }
    same.push_back(m_roots.size());
    m_roots.push_back(std::move(root));
}

bool MovedRoots::Learn(std::string_view requested, std::string_view picked)
{
    const SplitPath from = SplitComponents(requested), to = SplitComponents(picked);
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
    // A root is looked up by each of the path's leading parts, never by the whole path;
    // each one found is kept with where the rest of the path starts after it. The path is
    // walked as it is, without splitting it first: every entry of a list comes this way.
    struct Match {
        const Root *root;
        size_t rest;
    };
    std::vector<Match> matching;
    size_t start = 0;
    while (start < path.size() && IsPathSeparator(path[start]))
        ++start;
    std::string key(start, '/');
    key.reserve(path.size() + 1);
    for (size_t length = 1; length <= m_deepest; ++length) {
        size_t end = start;
        while (end < path.size() && !IsPathSeparator(path[end]))
            ++end;
        size_t next = end;
        while (next < path.size() && IsPathSeparator(path[next]))
            ++next;
        if (next == path.size())
            break; // the last component: what remains is the whole path
        AppendFolded(path.substr(start, end - start), m_naming, key);
        key += '/';
        if (!m_rootLengths[length])
            ; // no root has this many components
        else if (const auto found = m_byKey.find(key); found != m_byKey.end())
            for (const size_t index : found->second)
                matching.push_back({&m_roots[index], next});
        start = next;
    }
    std::sort(matching.begin(), matching.end(), [](const Match &a, const Match &b) {
        return a.root->components != b.root->components ? a.root->components > b.root->components
                                                        : a.root->stamp > b.root->stamp;
    });

    const auto add = [&](std::string_view to, std::string_view rest) {
        std::string candidate;
        candidate.reserve(to.size() + rest.size());
        candidate.append(to).append(rest);
        if (std::find(candidates.begin(), candidates.end(), candidate) == candidates.end())
            candidates.push_back(std::move(candidate));
    };
    const auto foreign = [&](char c) { return IsPathSeparator(c) && c != m_naming.separator; };
    for (const Match &match : matching) {
        const std::string_view rest = path.substr(match.rest);
        add(match.root->move.to, rest);
        if (std::any_of(rest.begin(), rest.end(), foreign)) {
            std::string native(rest);
            std::replace_if(native.begin(), native.end(), IsPathSeparator, m_naming.separator);
            add(match.root->move.to, native);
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
    std::sort(learned.begin(), learned.end(), [](const Root *a, const Root *b) { return a->stamp < b->stamp; });
    std::vector<TreeMove> moves;
    for (const Root *root : learned)
        moves.push_back(root->move);
    return moves;
}
