// The class library's locks: a critical section that the thread holding it may take
// again, and a scoped lock over it.
#pragma once

#include <mutex>

#include "platform/thread_safety.h"

class KORVANE_CAPABILITY("mutex") CCriticalSection {
public:
    void Lock() KORVANE_ACQUIRE() { m_mutex.lock(); }
    void Unlock() KORVANE_RELEASE() { m_mutex.unlock(); }

private:
    std::recursive_mutex m_mutex;
};

// Holds `section` from construction (when `initialLock` is true) until it ends.
//
// The checker takes every CSingleLock as holding its section from construction: it cannot
// follow `initialLock`, and every lock of the system is made with it true.
class KORVANE_SCOPED_CAPABILITY CSingleLock {
public:
    CSingleLock(CCriticalSection *section, bool initialLock) KORVANE_ACQUIRE(section) : m_pSection(section)
    {
        if (initialLock)
            Lock();
    }
    ~CSingleLock() KORVANE_RELEASE() { Unlock(); }
    CSingleLock(const CSingleLock &) = delete;
    CSingleLock &operator=(const CSingleLock &) = delete;

    void Lock() KORVANE_ACQUIRE()
    {
        if (!m_bAcquired) {
            m_pSection->Lock();
            m_bAcquired = true;
        }
    }
    void Unlock() KORVANE_RELEASE()
    {
        if (m_bAcquired) {
            m_bAcquired = false;
            m_pSection->Unlock();
        }
    }

private:
    CCriticalSection *m_pSection;
    bool m_bAcquired = false;
};
