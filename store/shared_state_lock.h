// SharedStateLock: the one process-wide lock over what all locator objects share.
//
// It guards the location store, LocationStore::s_bLocationsChanged, the object count and
// the registry access layer's current root. It is held only around operations on those,
// always taken after a locator object's own lock and never before it, and never while a
// dialog is open: so no two objects can deadlock, and a dialog on one object never
// blocks another. It is not re-entrant.
#pragma once

#include <mutex>

#include "thread_safety.h"

// The lock itself, named in the contracts of what it guards. It is taken only through a
// SharedStateLock.
class KORVANE_CAPABILITY("mutex") SharedStateMutex {
public:
    constexpr SharedStateMutex() = default;
    SharedStateMutex(const SharedStateMutex &) = delete;
    SharedStateMutex &operator=(const SharedStateMutex &) = delete;
    ~SharedStateMutex() = default;

    void Lock() KORVANE_ACQUIRE() { m_mutex.lock(); }
    void Unlock() KORVANE_RELEASE() { m_mutex.unlock(); }

private:
    std::mutex m_mutex;
};

// Constant-initialised, so it is ready before any constructor of the process runs.
extern SharedStateMutex g_sharedStateMutex;

// Holds the shared state's lock for its scope.
class KORVANE_SCOPED_CAPABILITY SharedStateLock {
public:
    SharedStateLock() KORVANE_ACQUIRE(g_sharedStateMutex) { g_sharedStateMutex.Lock(); }
    ~SharedStateLock() KORVANE_RELEASE() { g_sharedStateMutex.Unlock(); }
    SharedStateLock(const SharedStateLock &) = delete;
    SharedStateLock &operator=(const SharedStateLock &) = delete;
};
