// The update lock as a named mutex that every process of the logon session opens.

#include "registry_update_lock.h"

#include "platform.h"

namespace {

constexpr char kMutexName[] = "Local\\Korvane.RegistryUpdate";
constexpr DWORD kWaitMilliseconds = 30000;

} // namespace

RegistryUpdateLock::RegistryUpdateLock() : m_hMutex(CreateMutexA(nullptr, FALSE, kMutexName))
{
    if (!m_hMutex)
        return;
    const DWORD waited = WaitForSingleObject(m_hMutex, kWaitMilliseconds);
    // Abandoned: the last holder ended inside its update. The mutex is ours now, and the
    // writes that holder made stand, each on its own.
    m_bHeld = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
}

RegistryUpdateLock::~RegistryUpdateLock()
{
    if (m_bHeld)
        ReleaseMutex(m_hMutex);
    if (m_hMutex)
        CloseHandle(m_hMutex);
}
