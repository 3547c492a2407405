#include "tools/relink/tree_index.h"

#include <algorithm>

std::string_view TreeIndex::Keep(std::string_view text)
{
    constexpr size_t kBlockSize = size_t{256} * 1024;
    if (m_blocks.empty() || m_blockSize - m_blockUsed < text.size()) {
        m_blockSize = std::max(kBlockSize, text.size());
        m_blocks.push_back(std::make_unique<char[]>(m_blockSize));
        m_blockUsed = 0;
    }
    char *kept = m_blocks.back().get() + m_blockUsed;
    std::copy(text.begin(), text.end(), kept);
    m_blockUsed += text.size();
    return {kept, text.size()};
}

void TreeIndex::Add(std::string_view path)
{
    const std::string_view file = Keep(path);
    const std::string_view name = LastComponent(file, m_naming.syntax);
    const Member member{file.data(), static_cast<std::uint32_t>(file.size()),
                        static_cast<std::uint32_t>(file.size() - name.size())};
    const auto [group, added] = m_byName[kAsSpelled].try_emplace(name, static_cast<std::uint32_t>(m_groups.size()));
    if (added)
        m_groups.emplace_back();
    m_groups[group->second].members.push_back(member);
    if (m_folded)
        AddFolded(member);
    else
        m_spelledGroupOfFile.push_back(group->second);
    m_paths.Insert(file);
}

void TreeIndex::AddFolded(const Member member)
{
    // A copy: a new group may move the groups, the member's among them.
    ++m_filesFolded;
    // The folded name is kept where it differs from the file's own spelling.
    const std::string_view name(member.path + member.unsorted, member.size - member.unsorted);
    const std::string folded = FoldedName(name, kFolding);
    const std::string_view key = folded == name ? name : Keep(folded);
    const auto [group, added] = m_byName[kCaseFolded].try_emplace(key, static_cast<std::uint32_t>(m_groups.size()));
    if (added)
        m_groups.emplace_back();
    m_groups[group->second].members.push_back(member);
}

const std::unordered_map<std::string_view, std::uint32_t> &TreeIndex::ByName(Comparison comparison)
{
    if (comparison == kCaseFolded && !m_folded) {
        // The files again in the walk's order: each is the next member of its spelled
        // group not yet taken, as a name's group holds its files in that order.
        m_folded = true;
        std::vector<std::uint32_t> taken(m_groups.size(), 0);
        for (const std::uint32_t spelled : m_spelledGroupOfFile)
            AddFolded(m_groups[spelled].members[taken[spelled]++]);
        std::vector<std::uint32_t>().swap(m_spelledGroupOfFile);
    }
    return m_byName[comparison];
}

std::optional<std::string_view> TreeIndex::SpelledIgnoringCase(std::string_view path)
{
    const std::unordered_map<std::string_view, std::uint32_t> &folded = ByName(kCaseFolded);
    const auto found = folded.find(FoldedName(LastComponent(path, m_naming.syntax), kFolding));
    if (found == folded.end())
        return std::nullopt;
    std::optional<std::string_view> spelled;
    for (const Member &member : m_groups[found->second].members) {
        const std::string_view file(member.path, member.size);
        if (!SameComponent(file, path, kFolding))
            continue;
        if (spelled)
            return std::nullopt;
        spelled = file;
    }
    return spelled;
}

std::uint32_t TreeIndex::NumberOf(std::string_view folder, Comparison comparison)
{
    std::unordered_map<std::string_view, std::uint32_t> &numbers = m_folderNumbers[comparison];
    const auto known = comparison == kCaseFolded ? numbers.find(FoldedName(folder, kFolding)) : numbers.find(folder);
    if (known != numbers.end())
        return known->second;
    const auto number = static_cast<std::uint32_t>(numbers.size());
    numbers.emplace(comparison == kCaseFolded ? Keep(FoldedName(folder, kFolding)) : folder, number);
    return number;
}

void TreeIndex::Sort(std::uint32_t at, Comparison comparison)
{
    // The members go to their children in their own order, which is the walk's. New
    // groups may move the vector of groups: each is reached again by its number.
    for (size_t i = 0; i < m_groups[at].members.size(); ++i) {
        ++m_filesSorted;
        Member member = m_groups[at].members[i];
        size_t end = member.unsorted;
        const std::string_view folder = ComponentBefore({member.path, member.size}, m_naming.syntax, end);
        if (folder.empty())
            continue;
        member.unsorted = static_cast<std::uint32_t>(end);
        const auto [child, added] = m_groups[at].children.try_emplace(NumberOf(folder, comparison),
                                                                      static_cast<std::uint32_t>(m_groups.size()));
        if (added)
            m_groups.emplace_back();
        m_groups[child->second].members.push_back(member);
    }
    m_groups[at].sorted = true;
}

std::optional<std::uint32_t> TreeIndex::KnownNumberOf(std::string_view folder, Comparison comparison) const
{
    const std::unordered_map<std::string_view, std::uint32_t> &numbers = m_folderNumbers[comparison];
    const auto number = comparison == kCaseFolded ? numbers.find(FoldedName(folder, kFolding)) : numbers.find(folder);
    if (number == numbers.end())
        return std::nullopt;
    return number->second;
}

const TreeIndex::ByFolderName &TreeIndex::SortedByFolderAboveNext(std::uint32_t at, Comparison comparison)
{
    const auto [sorted, added] = m_byFolderAboveNext.try_emplace(at);
    if (!added)
        return sorted->second;
    for (size_t i = 0; i < m_groups[at].members.size(); ++i) {
        ++m_filesSorted;
        const Member member = m_groups[at].members[i];
        size_t end = member.unsorted;
        if (ComponentBefore({member.path, member.size}, m_naming.syntax, end).empty())
            continue;
        const std::string_view above = ComponentBefore({member.path, member.size}, m_naming.syntax, end);
        if (!above.empty())
            sorted->second[NumberOf(above, comparison)].push_back(static_cast<std::uint32_t>(i));
    }
    return sorted->second;
}

std::vector<std::string_view> TreeIndex::Namesakes(std::string_view missingPath) const
{
    const std::string_view name = LastComponent(missingPath, WrittenSyntax(missingPath, m_naming));
    const Comparison comparison = NamingOfWritten(missingPath, m_naming).ignoresCase ? kCaseFolded : kAsSpelled;
    const std::unordered_map<std::string_view, std::uint32_t> &byName = m_byName[comparison];
    const auto found = comparison == kCaseFolded ? byName.find(FoldedName(name, kFolding)) : byName.find(name);
    std::vector<std::string_view> namesakes;
    if (name.empty() || found == byName.end())
        return namesakes;
    for (const Member &member : m_groups[found->second].members)
        namesakes.emplace_back(member.path, member.size);
    return namesakes;
}

SearchChoice TreeIndex::Choose(std::string_view missingPath, const CandidateJudge &judge)
{
    SearchChoice choice;
    // The missing path as its list wrote it; the candidates as the walk listed them.
    const PathSyntax written = WrittenSyntax(missingPath, m_naming);
    const std::string_view name = LastComponent(missingPath, written);
    if (name.empty())
        return choice;
    const Comparison comparison = NamingOfWritten(missingPath, m_naming).ignoresCase ? kCaseFolded : kAsSpelled;
    const std::unordered_map<std::string_view, std::uint32_t> &byName = ByName(comparison);
    const auto found = comparison == kCaseFolded ? byName.find(FoldedName(name, kFolding)) : byName.find(name);
    if (found == byName.end())
        return choice;
    const auto pathOf = [](const Member &member) { return std::string_view(member.path, member.size); };
    choice.namesakes = m_groups[found->second].members.size();

    // The only file of its name is taken on its name, unless its folders contradict it.
    if (m_groups[found->second].members.size() == 1) {
        const Member only = m_groups[found->second].members.front();
        const FolderJudgement judgement = judge(pathOf(only));
        choice.kind = judgement.contradicted ? SearchChoice::Kind::Uncertain : SearchChoice::Kind::Chosen;
        if (choice.kind == SearchChoice::Kind::Chosen) {
            choice.chosen = pathOf(only);
        } else {
            choice.candidates.emplace_back(pathOf(only));
            if (judgement.sharedFolders > 0)
                choice.refusedSharingFolders.emplace_back(pathOf(only));
        }
        return choice;
    }

    // The entry's folders, from its own up, as far as they were asked for.
    std::vector<std::string_view> folders;
    size_t end = missingPath.size() - name.size();
    const auto folderAt = [&](size_t level) -> std::string_view {
        while (folders.size() < level) {
            const std::string_view folder = ComponentBefore(missingPath, written, end);
            if (folder.empty())
                return {};
            folders.push_back(folder);
        }
        return folders[level - 1];
    };
    // Down the groups of the entry's folders, from the one that holds it up, as long as
    // more than one file is left and a group of the next folder's name holds some: the
    // groups on the way hold the files that share ever more with the entry.
    std::vector<std::uint32_t> groups{found->second};
    while (m_groups[groups.back()].members.size() > 1) {
        const std::string_view folder = folderAt(groups.size());
        if (folder.empty())
            break;
        if (!m_groups[groups.back()].sorted)
            Sort(groups.back(), comparison);
        const std::optional<std::uint32_t> number = KnownNumberOf(folder, comparison);
        if (!number)
            break;
        const auto child = m_groups[groups.back()].children.find(*number);
        if (child == m_groups[groups.back()].children.end())
            break;
        groups.push_back(child->second);
    }

    // Then back up them, judging the files of each group that the deeper one did not
    // hold: the first group with a file that fits decides.
    std::vector<const char *> judged;
    std::vector<std::string_view> fitting, resembling, notTaken, contradicted;
    // The choice between files that fit equally well, when no other may fit as well.
    const auto decide = [&](const std::vector<std::string_view> &equals, bool allJudged) {
        if (equals.size() == 1 && allJudged) {
            choice.kind = SearchChoice::Kind::Chosen;
            choice.chosen = equals.front();
            return choice;
        }
        choice.kind = SearchChoice::Kind::Ambiguous;
        for (size_t i = 0; i < equals.size() && i < kCandidatesShown; ++i)
            choice.candidates.emplace_back(equals[i]);
        choice.uncontradicted = choice.candidates.size();
        choice.allListed = allJudged && equals.size() <= kCandidatesShown;
        return choice;
    };
    for (size_t depth = groups.size(); depth-- > 0;) {
        const std::uint32_t at = groups[depth];
        const size_t deeper = depth + 1 < groups.size() ? m_groups[groups[depth + 1]].members.size() : 0;
        // The files that share no folder, or too many to judge, are judged only where the
        // folder above their next one is the entry's: a folder renamed in its own place.
        const bool onlyRenamedInPlace =
            depth == 0 || m_groups[at].members.size() - deeper + judged.size() > kMostJudged;
        std::vector<Member> pool;
        if (onlyRenamedInPlace) {
            const std::string_view above = folderAt(depth + 2);
            if (!above.empty()) {
                const ByFolderName &byFolder = SortedByFolderAboveNext(at, comparison);
                const std::optional<std::uint32_t> number = KnownNumberOf(above, comparison);
                if (const auto renamed = number ? byFolder.find(*number) : byFolder.end(); renamed != byFolder.end())
                    for (const std::uint32_t i : renamed->second)
                        pool.push_back(m_groups[at].members[i]);
            }
        } else {
            pool = m_groups[at].members;
        }
        fitting.clear();
        resembling.clear();
        bool tooMany = false;
        for (const Member &member : pool) {
            if (std::find(judged.begin(), judged.end(), member.path) != judged.end())
                continue;
            if (judged.size() == kMostJudged) {
                tooMany = true;
                break;
            }
            judged.push_back(member.path);
            const FolderJudgement judgement = judge(pathOf(member));
            if (judgement.contradicted) {
                contradicted.push_back(pathOf(member));
                if (judgement.sharedFolders > 0)
                    choice.refusedSharingFolders.emplace_back(pathOf(member));
            } else if (judgement.resembles)
                resembling.push_back(pathOf(member));
            else
                fitting.push_back(pathOf(member));
        }
        if (tooMany) {
            // Among files that the tool could not all judge, one that fits may have an equal.
            resembling.insert(resembling.end(), fitting.begin(), fitting.end());
            if (resembling.empty())
                resembling.push_back(pathOf(pool.back()));
            return decide(resembling, false);
        }
        if (!resembling.empty())
            return decide(resembling, true);
        if (depth > 0 && !onlyRenamedInPlace && !fitting.empty())
            return decide(fitting, true);
        notTaken.insert(notTaken.end(), fitting.begin(), fitting.end());
        // Too many share this much to be judged: nothing shallower is worth more.
        if (depth > 0 && onlyRenamedInPlace) {
            for (const Member &member : m_groups[at].members)
                if (notTaken.size() < kCandidatesShown &&
                    std::find(judged.begin(), judged.end(), member.path) == judged.end())
                    notTaken.push_back(pathOf(member));
            choice.kind = SearchChoice::Kind::Ambiguous;
            choice.candidates.assign(notTaken.begin(), notTaken.end());
            choice.uncontradicted = choice.candidates.size();
            choice.allListed = false;
            return choice;
        }
    }
    // Nothing fits: what was not taken is shown, the contradicted last.
    choice.kind = SearchChoice::Kind::Uncertain;
    choice.uncontradicted = std::min(notTaken.size(), kCandidatesShown);
    choice.allListed = notTaken.size() <= kCandidatesShown;
    notTaken.insert(notTaken.end(), contradicted.begin(), contradicted.end());
    for (const Member &member : m_groups[found->second].members)
        if (notTaken.size() < kCandidatesShown && std::find(judged.begin(), judged.end(), member.path) == judged.end())
            notTaken.push_back(pathOf(member));
    for (size_t i = 0; i < notTaken.size() && i < kCandidatesShown; ++i)
        choice.candidates.emplace_back(notTaken[i]);
    return choice;
}
