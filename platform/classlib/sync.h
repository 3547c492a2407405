// The class library's locks: a critical section that the thread holding it may take
// again, and a scoped lock over it.
#pragma once

#include <mutex>

class CCriticalSection {
public:
    void Lock() { m_mutex.lock(); }
    void Unlock() { m_mutex.unlock(); }

private:
    std::recursive_mutex m_mutex;
};

// Holds `section` from construction (when `initialLock` is true) until it ends.
class CSingleLock {
public:
    CSingleLock(CCriticalSection *section, bool initialLock) : m_pSection(section)
    {
        if (initialLock)
            Lock();
    }
    ~CSingleLock() { Unlock(); }
    CSingleLock(const CSingleLock &) = delete;
    CSingleLock &operator=(const CSingleLock &) = delete;

    void Lock()
    {
        if (!m_bAcquired) {
            m_pSection->Lock();
            m_bAcquired = true;
        }
    }
    void Unlock()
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
