/*
 * Maps handle numbers to open keys: roots sit in a fixed array, other handles in a hash map. Add
 * and Find cache the map entry they last touched, and Remove and Clear drop that pointer before it
 * goes stale. Remove saves the closed node for the next Add.
 */
#include "platform/posix/registry/registry_handles.h"

namespace {

// A predefined root's slot in the roots' table, or -1.
int RootSlot(HKEY handle)
{
    if (handle == HKEY_CLASSES_ROOT)
        return 0;
    if (handle == HKEY_CURRENT_USER)
        return 1;
    if (handle == HKEY_LOCAL_MACHINE)
        return 2;
    return -1;
}

} // namespace

RegistryHandles::RegistryHandles()
{
    m_roots[0].id = kClassesRootKeyId;
    m_roots[1].id = kCurrentUserKeyId;
    m_roots[2].id = kLocalMachineKeyId;
}

HKEY RegistryHandles::Add(RegistryKeyId id)
{
    // After wrapping (0x7FFFFFFC is followed by 0x100) a number may still be open, and inserting
    // under it would add nothing.
    while (m_open.contains(m_nextHandle))
        m_nextHandle = m_nextHandle + 4 >= kHandleLimit ? kFirstHandle : m_nextHandle + 4;
    const std::uintptr_t handle = m_nextHandle;
    if (m_spare) {
        m_spare.key() = handle;
        // The reused node still carries the closed key's id and enumeration positions.
        m_spare.mapped() = RegistryOpenKey{id, {}, {}};
        m_lastKey = &m_open.insert(std::move(m_spare)).position->second;
    } else
        m_lastKey = &m_open.emplace(handle, RegistryOpenKey{id, {}, {}}).first->second;
    m_lastHandle = handle;
    // Steps of 4, as Windows numbers its handles.
    m_nextHandle = m_nextHandle + 4 >= kHandleLimit ? kFirstHandle : m_nextHandle + 4;
    return reinterpret_cast<HKEY>(handle);
}

RegistryOpenKey *RegistryHandles::Find(HKEY handle)
{
    if (const int slot = RootSlot(handle); slot >= 0)
        return &m_roots[slot];
    const auto number = reinterpret_cast<std::uintptr_t>(handle);
    if (number == m_lastHandle && m_lastKey)
        return m_lastKey;
    const auto open = m_open.find(number);
    if (open == m_open.end())
        return nullptr;
    m_lastHandle = number;
    // The pointer stays good when the map rehashes, since its nodes do not move.
    return m_lastKey = &open->second;
}

bool RegistryHandles::Remove(HKEY handle)
{
    if (RootSlot(handle) >= 0)
        return true;
    const auto number = reinterpret_cast<std::uintptr_t>(handle);
    OpenKeys::node_type closed = m_open.extract(number);
    if (!closed)
        return false;
    // The node lives on in m_spare, so Find would otherwise still answer for the closed handle.
    if (number == m_lastHandle)
        m_lastKey = nullptr;
    m_spare = std::move(closed);
    return true;
}

void RegistryHandles::Clear()
{
    m_open.clear();
    m_lastKey = nullptr;
    // Stamps of one connection cannot be compared with the next one's; the ids stay.
    for (RegistryOpenKey &root : m_roots)
        root.values = root.subkeys = RegistryEnumPosition{};
}
