/*
 * Numbers folders in the order they are first asked for, each number indexing its state, which
 * starts Unknown.
 */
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
    // The parent's number takes a fixed width, so no two pairs of parent and name make the same
    // key.
    m_key.assign(reinterpret_cast<const char *>(&parent), sizeof parent);
    m_key += name;
    if (const auto known = m_byParentAndName.find(m_key); known != m_byParentAndName.end())
        return known->second;
    const Folder folder = Add();
    // The map holds only views, and m_key is overwritten by the next lookup.
    m_byParentAndName.emplace(m_keys.Keep(m_key), folder);
    return folder;
}
