// SharedStateLock: the one process-wide lock over what all locator objects share.
//
// It guards the location store, LocationStore::s_bLocationsChanged, the object count and
// the registry access layer's current root. It is held only around operations on those,
// always taken after a locator object's own lock and never before it, and never while a
// dialog is open: so no two objects can deadlock, and a dialog on one object never
// blocks another. It is not re-entrant.
#pragma once

#include <mutex>

class SharedStateLock {
public:
    SharedStateLock();
    SharedStateLock(const SharedStateLock &) = delete;
    SharedStateLock &operator=(const SharedStateLock &) = delete;

private:
    std::lock_guard<std::mutex> m_guard;
};
