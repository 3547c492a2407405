// The update lock as a named mutex that every process of the logon session opens.

#include "platform/registry_update_lock.h"

namespace {

constexpr char kMutexName[] = "Local\\Korvane.RegistryUpdate";

} // namespace

RegistryUpdateLock::RegistryUpdateLock(Purpose) : m_hMutex(CreateMutexA(nullptr, FALSE, kMutexName))
{
    if (!m_hMutex) {
        m_status = static_cast<LONG>(GetLastError());
        return;
    }
    const DWORD waited = WaitForSingleObject(m_hMutex, kRegistryUpdateWaitMilliseconds);
    // Abandoned: the last holder ended inside its update. The mutex is ours now, and the
    // writes that holder made stand, each on its own.
    if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED)
        m_status = ERROR_SUCCESS;
    else if (waited == WAIT_TIMEOUT)
        m_status = ERROR_BUSY;
    else
        m_status = static_cast<LONG>(GetLastError());
}

RegistryUpdateLock::~RegistryUpdateLock()
{
    if (IsHeld())
        ReleaseMutex(m_hMutex);
    if (m_hMutex)
        CloseHandle(m_hMutex);
}

LONG RegistryUpdateLock::Commit()
{
    m_bEnded = true;
    return ReleaseMutex(m_hMutex) ? ERROR_SUCCESS : static_cast<LONG>(GetLastError());
}
