// The update lock as a transaction of the registry database: SQLite's own lock keeps other
// processes' writes out, and the transaction makes the update all or nothing.

#include "platform/registry_update_lock.h"

#include "platform/posix/registry/registry_database.h"
#include "platform/posix/registry/registry_export.h"

KORVANE_REGISTRY_EXPORT RegistryUpdateLock::RegistryUpdateLock(Purpose purpose)
    : m_status(RegistryDatabase::Instance().BeginUpdate(purpose == Purpose::Write ? RegistryUpdateKind::Write
                                                                                  : RegistryUpdateKind::Read))
{
}

KORVANE_REGISTRY_EXPORT RegistryUpdateLock::~RegistryUpdateLock()
{
    if (IsHeld())
        RegistryDatabase::Instance().EndUpdate(/*commit=*/false);
}

KORVANE_REGISTRY_EXPORT LONG RegistryUpdateLock::Commit()
{
    m_bEnded = true;
    return RegistryDatabase::Instance().EndUpdate(/*commit=*/true);
}
