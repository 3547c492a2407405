#include "tree_index.h"

void TreeIndex::Add(std::string path)
{
    std::vector<std::string> &same = m_byName[FoldedName(LastComponent(path), m_naming)];
    for (const std::string &known : same)
        if (known == path)
            return; // a folder searched twice, or one inside another
    same.push_back(std::move(path));
    ++m_size;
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
    std::vector<const std::string *> fitting;
    for (const std::string &candidate : found->second) {
        const size_t shared = CommonTrailingComponents(missingPath, candidate, m_naming);
        if (shared > best) {
            best = shared;
            fitting.clear();
        }
        if (shared == best)
            fitting.push_back(&candidate);
    }
    if (fitting.size() == 1) {
        choice.kind = SearchChoice::Kind::Chosen;
        choice.chosen = *fitting.front();
        return choice;
    }
    choice.kind = SearchChoice::Kind::Ambiguous;
    for (const std::string *candidate : fitting)
        choice.candidates.push_back(*candidate);
    return choice;
}
