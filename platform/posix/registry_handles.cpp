/*
 * Turns HKEY values into the state of open keys: predefined roots sit in a fixed table, other
 * handles in a map under increasing numbers. Nothing here locks; callers hold the database's lock.
 */
#include "posix/registry_handles.h"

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
    const std::uintptr_t handle = m_nextHandle;
    // Reuses the map node kept by the last Remove, so an open after a close allocates no new one.
    // The whole entry is replaced, lest the closed key's enumeration positions carry over.
    if (m_spare) {
        m_spare.key() = handle;
        m_spare.mapped() = RegistryOpenKey{id, {}, {}};
        m_open.insert(std::move(m_spare));
    } else
        m_open.emplace(handle, RegistryOpenKey{id, {}, {}});
    // Steps of 4, as Windows numbers its handles; far below the predefined roots' values.
    m_nextHandle += 4;
    return reinterpret_cast<HKEY>(handle);
}

RegistryOpenKey *RegistryHandles::Find(HKEY handle)
{
    if (const int slot = RootSlot(handle); slot >= 0)
        return &m_roots[slot];
    const auto open = m_open.find(reinterpret_cast<std::uintptr_t>(handle));
    return open == m_open.end() ? nullptr : &open->second;
}

bool RegistryHandles::Remove(HKEY handle)
{
    // Closing a root succeeds and changes nothing; it stays usable.
    if (RootSlot(handle) >= 0)
        return true;
    OpenKeys::node_type closed = m_open.extract(reinterpret_cast<std::uintptr_t>(handle));
    if (!closed)
        return false;
    m_spare = std::move(closed);
    return true;
}

void RegistryHandles::Clear()
{
    // m_nextHandle is not reset, so a handle from before finds nothing rather than a newer key.
    m_open.clear();
    for (RegistryOpenKey &root : m_roots)
        root.values = root.subkeys = RegistryEnumPosition{};
}
