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
    // The file is in the group of its name as spelled and in that of its name folded; the
    // folded name is kept too where it differs from the file's own spelling.
    const std::string_view name = LastComponent(file, m_naming.syntax);
    const std::string folded = FoldedName(name, kFolding);
    const Member member{file.data(), static_cast<std::uint32_t>(file.size()),
                        static_cast<std::uint32_t>(file.size() - name.size())};
    for (const Comparison comparison : {kAsSpelled, kCaseFolded}) {
        const std::string_view key = comparison == kAsSpelled || folded == name ? name : Keep(folded);
        const auto [group, added] = m_byName[comparison].try_emplace(key, static_cast<std::uint32_t>(m_groups.size()));
        if (added)
            m_groups.emplace_back();
        m_groups[group->second].members.push_back(member);
    }
    m_paths.Insert(file);
}

std::optional<std::string_view> TreeIndex::SpelledIgnoringCase(std::string_view path) const
{
    const auto found = m_byName[kCaseFolded].find(FoldedName(LastComponent(path, m_naming.syntax), kFolding));
    if (found == m_byName[kCaseFolded].end())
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

SearchChoice TreeIndex::Choose(std::string_view missingPath)
{
    SearchChoice choice;
    // The missing path as its list wrote it; the candidates as the walk listed them.
    const PathSyntax written = WrittenSyntax(missingPath, m_naming);
    const std::string_view name = LastComponent(missingPath, written);
    if (name.empty())
        return choice;
    const Comparison comparison = NamingOfWritten(missingPath, m_naming).ignoresCase ? kCaseFolded : kAsSpelled;
    const std::unordered_map<std::string_view, std::uint32_t> &byName = m_byName[comparison];
    const auto found = comparison == kCaseFolded ? byName.find(FoldedName(name, kFolding)) : byName.find(name);
    if (found == byName.end())
        return choice;
    const std::unordered_map<std::string_view, std::uint32_t> &numbers = m_folderNumbers[comparison];
    // Down the groups of the entry's folders, from the one that holds it up, as long as
    // more than one file is left and a group of the next folder's name holds some: those
    // that go no further share as much with the entry as any file does.
    std::uint32_t at = found->second;
    size_t end = missingPath.size() - name.size();
    while (m_groups[at].members.size() > 1) {
        const std::string_view folder = ComponentBefore(missingPath, written, end);
        if (folder.empty())
            break;
        if (!m_groups[at].sorted)
            Sort(at, comparison);
        const auto number =
            comparison == kCaseFolded ? numbers.find(FoldedName(folder, kFolding)) : numbers.find(folder);
        if (number == numbers.end())
            break;
        const auto child = m_groups[at].children.find(number->second);
        if (child == m_groups[at].children.end())
            break;
        at = child->second;
    }
    const std::vector<Member> &fitting = m_groups[at].members;
    if (fitting.size() == 1) {
        choice.kind = SearchChoice::Kind::Chosen;
        choice.chosen.assign(fitting.front().path, fitting.front().size);
        return choice;
    }
    choice.kind = SearchChoice::Kind::Ambiguous;
    for (const Member &member : fitting)
        choice.candidates.emplace_back(member.path, member.size);
    return choice;
}
