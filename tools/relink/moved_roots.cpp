#include "tools/relink/moved_roots.h"

#include <algorithm>

std::string MovedRoots::KeyOf(size_t leadingSeparators, const std::vector<PathComponent> &components, size_t count,
                              FileNaming names)
{
    std::string key(leadingSeparators, '/');
    for (size_t i = 0; i < count; ++i) {
        AppendFolded(components[i].text, names, key);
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
    if (m_byDirectory.size() > 4 * m_lookupsSinceChange) {
        m_byDirectory.clear();
    } else {
        for (auto directory = m_byDirectory.begin(); directory != m_byDirectory.end();) {
            if (std::string_view(directory->second.key).substr(0, key.size()) == key)
                directory = m_byDirectory.erase(directory);
            else
                ++directory;
        }
    }
    m_lookupsSinceChange = 0;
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
    const SplitPath from = SplitComponents(requested, WrittenSyntax(requested, m_naming)),
                    to = SplitComponents(picked, m_naming.syntax);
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
    Put(KeyOf(from.leadingSeparators, from.components, oldLength, NamingOfWritten(requested, m_naming)),
        Root{std::move(move), oldLength, 0, true, std::nullopt});
    return true;
}

bool MovedRoots::Remember(const TreeMove &move)
{
    // The old root is a prefix of an entry as written; the new one a path of this system.
    const PathSyntax fromSyntax = WrittenSyntax(move.from, m_naming);
    const SplitPath from = SplitComponents(move.from, fromSyntax);
    if (from.components.empty() || move.to.empty())
        return false;
    std::string key =
        KeyOf(from.leadingSeparators, from.components, from.components.size(), NamingOfWritten(move.from, m_naming));
    TreeMove stored = move;
    if (!fromSyntax.IsSeparator(stored.from.back()))
        stored.from += fromSyntax.Separator();
    if (!m_naming.syntax.IsSeparator(stored.to.back()))
        stored.to += m_naming.syntax.Separator();
    Put(std::move(key), Root{std::move(stored), from.components.size(), 0, false, std::nullopt});
    return true;
}

MovedRoots::DirectoryMatches MovedRoots::Matching(std::string_view path) const
{
    // A root is looked up by each of the path's leading parts, never by the whole path.
    // The path is walked as it is, without splitting it first.
    const PathSyntax syntax = WrittenSyntax(path, m_naming);
    const FileNaming names = NamingOfWritten(path, m_naming);
    DirectoryMatches found;
    size_t start = 0;
    while (start < path.size() && syntax.IsSeparator(path[start]))
        ++start;
    found.key.assign(start, '/');
    found.key.reserve(path.size() + 1);
    // The key is made of every folder, deeper than any root too: a root learned later
    // tells by it which directories it changes.
    for (size_t length = 1;; ++length) {
        size_t end = start;
        while (end < path.size() && !syntax.IsSeparator(path[end]))
            ++end;
        size_t next = end;
        while (next < path.size() && syntax.IsSeparator(path[next]))
            ++next;
        if (next == path.size())
            break; // the last component: what remains is the whole path
        AppendFolded(path.substr(start, end - start), names, found.key);
        found.key += '/';
        if (length > m_deepest || !m_rootLengths[length])
            ; // no root has this many components
        else if (const auto roots = m_byKey.find(found.key); roots != m_byKey.end())
            for (const size_t index : roots->second)
                found.matches.push_back({index, next});
        start = next;
    }
    std::sort(found.matches.begin(), found.matches.end(), [&](const Match &a, const Match &b) {
        const Root &first = m_roots[a.root], &second = m_roots[b.root];
        return first.components != second.components ? first.components > second.components
                                                     : first.stamp > second.stamp;
    });
    return found;
}

const std::vector<MovedRoots::Match> &MovedRoots::MatchesOf(std::string_view path) const
{
    // The roots depend on the folders alone when a file name ends the path; a directory's
    // key is complete only when no more than the name follows it. The paths of one
    // directory, as spelled, are all read in one syntax.
    ++m_lookupsSinceChange;
    const PathSyntax syntax = WrittenSyntax(path, m_naming);
    if (path.empty() || syntax.IsSeparator(path.back())) {
        m_uncached = Matching(path);
        return m_uncached.matches;
    }
    const std::string_view directory = DirectoryPart(path, syntax);
    auto cached = m_byDirectory.find(directory);
    if (cached == m_byDirectory.end())
        cached = m_byDirectory.emplace(std::string(directory), Matching(path)).first;
    return cached->second.matches;
}

void MovedRoots::Place(std::string_view path, const Match &match, bool native, std::string &candidate) const
{
    const std::string &to = m_roots[match.root].move.to;
    candidate.assign(to).append(path.substr(match.rest));
    if (native) {
        const PathSyntax syntax = WrittenSyntax(path, m_naming);
        std::replace_if(
            candidate.begin() + static_cast<std::ptrdiff_t>(to.size()), candidate.end(),
            [&](char c) { return syntax.IsSeparator(c); }, m_naming.syntax.Separator());
    }
}

bool MovedRoots::HasForeignSeparator(std::string_view path, const Match &match) const
{
    // A separator of the path's own syntax that the system does not write: Windows' '\'
    // in a list written there and read on Linux, a '/' in a Windows list.
    const char own = m_naming.syntax.Separator();
    for (const char separator : WrittenSyntax(path, m_naming).separators)
        if (separator != own && path.find(separator, match.rest) != std::string_view::npos)
            return true;
    return false;
}

void MovedRoots::ForEachPlace(std::string_view path, const MoveJudge &sound,
                              const std::function<bool(const TriedPlace &)> &each) const
{
    if (m_roots.empty())
        return;
    for (const Match &match : MatchesOf(path)) {
        MoveTrust trust = MoveTrust::Followed;
        if (sound) {
            const Root &root = m_roots[match.root];
            if (!root.trust)
                root.trust = sound(root.move);
            trust = *root.trust;
        }
        if (trust == MoveTrust::Refused)
            continue;
        const bool confirm = trust == MoveTrust::FollowedWhereConfirmed;
        if (each({match, false, confirm}))
            return;
        if (HasForeignSeparator(path, match) && each({match, true, confirm}))
            return;
    }
}

std::vector<std::string> MovedRoots::Candidates(std::string_view path, const MoveJudge &sound) const
{
    std::vector<std::string> candidates;
    std::string candidate;
    ForEachPlace(path, sound, [&](const TriedPlace &place) {
        Place(path, place.match, place.native, candidate);
        if (std::find(candidates.begin(), candidates.end(), candidate) == candidates.end())
            candidates.push_back(candidate);
        return false;
    });
    return candidates;
}

std::optional<std::string> MovedRoots::FirstCandidate(std::string_view path, const PlaceTest &there,
                                                      const PlaceConfirms &confirms, const MoveJudge &sound) const
{
    // The places are listed first (the judge of a move is asked here, on the calling
    // thread), then tested. MatchesOf's answer holds until the next lookup, which no test
    // makes.
    m_places.clear();
    ForEachPlace(path, sound, [&](const TriedPlace &place) {
        m_places.push_back(place);
        return false;
    });
    m_spelled.assign(m_places.size(), std::nullopt);
    // What each place's test answered: a place that the evidence refuses sends the tests
    // on from the next place, where tests made at once with the first may have been made
    // already, and are not made again.
    m_outcomes.assign(m_places.size(), std::nullopt);
    size_t from = 0;
    const auto test = [&](size_t index, std::string &candidate) {
        std::optional<TestOutcome> &outcome = m_outcomes[from + index];
        if (outcome)
            return *outcome == TestOutcome::Accepted ? TestOutcome::Accepted : TestOutcome::Skipped;
        const TriedPlace &place = m_places[from + index];
        Place(path, place.match, place.native, candidate);
        outcome = there(candidate, m_spelled[from + index]);
        return *outcome;
    };
    while (from < m_places.size()) {
        // The test by reference: a std::function holding the lambda itself would be made
        // anew, on the heap, for every path.
        const std::optional<size_t> found = FirstAccepted(m_places.size() - from, std::cref(test), m_scratch);
        if (!found)
            return std::nullopt;
        const size_t index = from + *found;
        std::string answer;
        if (m_spelled[index])
            answer.assign(*m_spelled[index]);
        else
            Place(path, m_places[index].match, m_places[index].native, answer);
        if (confirms(answer, m_places[index].confirm))
            return answer;
        from = index + 1;
    }
    return std::nullopt;
}

std::vector<TreeMove> MovedRoots::Learned() const
{
    std::vector<const Root *> learned;
    for (const Root &root : m_roots)
        if (root.learned)
            learned.push_back(&root);
    std::sort(learned.begin(), learned.end(), [](const Root *a, const Root *b) { return a->stamp < b->stamp; });
    std::vector<TreeMove> moves;
    moves.reserve(learned.size());
    for (const Root *root : learned)
        moves.push_back(root->move);
    return moves;
}
