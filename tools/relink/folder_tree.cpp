#include "tools/relink/folder_tree.h"

FolderTree::Folder FolderTree::Add()
{
    m_states.push_back(State::Unknown);
    return static_cast<Folder>(m_states.size() - 1);
}

FolderTree::Folder FolderTree::Top(size_t leadingSeparators)
{
    const auto [top, added] = m_tops.try_emplace(leadingSeparators, 0);
    if (added)
        top->second = Add();
    return top->second;
}

FolderTree::Folder FolderTree::Inside(Folder parent, std::string_view name)
{
    std::string key(reinterpret_cast<const char *>(&parent), sizeof parent);
    key += name;
    const auto [folder, added] = m_byParentAndName.try_emplace(std::move(key), 0);
    if (added)
        folder->second = Add();
    return folder->second;
}
