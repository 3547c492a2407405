/*
 * Indexes files by folded last component, then picks the one whose trailing components best match
 * a missing path.
 */
#include "tree_index.h"

void TreeIndex::Add(std::string path)
{
    // The view refers to the string now held in m_files, since the argument has been moved from.
    const std::string_view file = m_files.emplace_back(std::move(path));
    m_byName[FoldedName(LastComponent(file), m_naming)].push_back(file);
    m_paths.insert(file);
}

SearchChoice TreeIndex::Choose(std::string_view missingPath) const
{
    SearchChoice choice;
    const std::string_view name = LastComponent(missingPath);
    if (name.empty())
        return choice;
    const auto found = m_byName.find(FoldedName(name, m_naming));
    if (found == m_byName.end())
        return choice;
    size_t best = 0;
    std::vector<std::string_view> fitting;
    for (const std::string_view candidate : found->second) {
        const size_t shared = CommonTrailingComponents(missingPath, candidate, m_naming);
        // A longer match discards earlier ones: shared counts of 1, 2, 2 leave the last two
        // fitting, which is ambiguous.
        if (shared > best) {
            best = shared;
            fitting.clear();
        }
        if (shared == best)
            fitting.push_back(candidate);
    }
    if (fitting.size() == 1) {
        choice.kind = SearchChoice::Kind::Chosen;
        choice.chosen = fitting.front();
        return choice;
    }
    choice.kind = SearchChoice::Kind::Ambiguous;
    for (const std::string_view candidate : fitting)
        choice.candidates.emplace_back(candidate);
    return choice;
}
