// SharedStateLock: the one process-wide lock over what all locator objects share.
//
// It guards the location store, LocationStore::s_bLocationsChanged, the object count and
// the registry access layer's current root. It is held only around operations on those,
// always taken after a locator object's own lock and never before it, and never while a
// dialog is open: so no two objects can deadlock, and a dialog on one object never
// blocks another. It is not re-entrant.
#pragma once

#include "platform/thread_safety.h"

// The lock itself, named in the contracts of what it guards; taken only through a
// SharedStateLock. It holds no state: the mutex beneath it is made on first use, so that
// it is there for whichever constructor of the process takes the lock first.
class KORVANE_CAPABILITY("mutex") SharedStateMutex {
public:
    void Lock() KORVANE_ACQUIRE();
    void Unlock() KORVANE_RELEASE();
};

extern SharedStateMutex g_sharedStateMutex;

// Holds the shared state's lock for its scope.
class KORVANE_SCOPED_CAPABILITY SharedStateLock {
public:
    SharedStateLock() KORVANE_ACQUIRE(g_sharedStateMutex) { g_sharedStateMutex.Lock(); }
    ~SharedStateLock() KORVANE_RELEASE() { g_sharedStateMutex.Unlock(); }
    SharedStateLock(const SharedStateLock &) = delete;
    SharedStateLock &operator=(const SharedStateLock &) = delete;
};
