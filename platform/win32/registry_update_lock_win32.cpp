// The update lock as a named mutex that every process of the logon session opens, beside a
// count of the holds that ended, which tells a waiter that the holders ahead of it change.

#include "platform/registry_update_lock.h"

namespace {

constexpr char kMutexName[] = "Local\\Korvane.RegistryUpdate";
constexpr char kTurnsName[] = "Local\\Korvane.RegistryUpdateTurns";

// The count of the session's ended holds, shared by its processes; null when it cannot be
// had, and then a waiter gives up after one spell of the bound, as it did before.
volatile LONG *OpenTurns(HANDLE &mapping)
{
    mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(LONG), kTurnsName);
    if (!mapping)
        return nullptr;
    void *view = MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sizeof(LONG));
    if (!view) {
        CloseHandle(mapping);
        mapping = nullptr;
    }
    return static_cast<volatile LONG *>(view);
}

} // namespace

RegistryUpdateLock::RegistryUpdateLock(Purpose) : m_hMutex(CreateMutexA(nullptr, FALSE, kMutexName))
{
    if (!m_hMutex) {
        m_status = static_cast<LONG>(GetLastError());
        return;
    }
    m_pTurns = OpenTurns(m_hTurns);
    // The system hands the mutex to its waiters in turn; a spell of the bound in which some
    // hold ended is a queue that moves, and the wait goes on.
    for (;;) {
        const LONG turns = m_pTurns ? *m_pTurns : 0;
        const DWORD waited = WaitForSingleObject(m_hMutex, kRegistryUpdateWaitMilliseconds);
        // Abandoned: the last holder ended inside its update. The mutex is ours now, and the
        // writes that holder made stand, each on its own.
        if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED)
            m_status = ERROR_SUCCESS;
        else if (waited == WAIT_TIMEOUT) {
            if (m_pTurns && *m_pTurns != turns)
                continue;
            m_status = ERROR_BUSY;
        } else
            m_status = static_cast<LONG>(GetLastError());
        return;
    }
}

RegistryUpdateLock::~RegistryUpdateLock()
{
    if (IsHeld())
        Release();
    if (m_pTurns)
        UnmapViewOfFile(const_cast<LONG *>(m_pTurns));
    if (m_hTurns)
        CloseHandle(m_hTurns);
    if (m_hMutex)
        CloseHandle(m_hMutex);
}

LONG RegistryUpdateLock::Commit()
{
    m_bEnded = true;
    return Release();
}

LONG RegistryUpdateLock::Release()
{
    if (m_pTurns)
        InterlockedIncrement(m_pTurns);
    return ReleaseMutex(m_hMutex) ? ERROR_SUCCESS : static_cast<LONG>(GetLastError());
}
