// The update lock as a write transaction of the registry database: SQLite's own lock keeps
// other processes' writes out, and the transaction makes the update all or nothing.

#include "registry_update_lock.h"

#include "posix/registry_database.h"

RegistryUpdateLock::RegistryUpdateLock() : m_bHeld(RegistryDatabase::Instance().BeginUpdate() == ERROR_SUCCESS) {}

RegistryUpdateLock::~RegistryUpdateLock()
{
    if (m_bHeld)
        RegistryDatabase::Instance().EndUpdate();
}
