// Keeps other processes from changing the user's registry data while this one updates it.
//
// While a RegistryUpdateLock for writing is held, no other process holds one, so an update
// that reads the stored data and writes according to what it read (a save that appends
// under the next free name) sees no other update's writes come between its reading and
// its writing. Other threads of this process wait for it as well. Those who want it take
// turns in the order they came, and wait as long as the holders ahead of them finish one
// after another: a queue of short updates is always got through. Only a holder that keeps
// it for kRegistryUpdateWaitMilliseconds (a stuck one, or another program) makes a waiter
// give up, and within the update the same bound holds for each wait: a host's thread that
// saves is held up only by those who came first, or once by that bound. IsHeld() tells
// whether it was got, Status() why not. When it was not, the scope must not write.
//
// A lock for reading gives the scope one consistent state of the registry to read: an
// update of another process is in it whole or not at all. The scope reads on when it was
// not got, each call then standing on its own.
//
// Linux: a transaction of the registry database on this process's connection (a write
// transaction for writing, taken at the turn of a first-come-first-served queue in a lock
// file beside the database). A database that may only be read is refused for writing
// (ERROR_ACCESS_DENIED). The registry calls that the holding thread makes inside the
// scope join it; other threads' calls wait for the end of the scope. Commit() stores the
// update's writes for every process, to outlast this one (and, once the write-ahead log
// is flushed, a power loss: doc/design.md); a scope left without Commit() undoes them all.
// Windows: a mutex named for the logon session, for reading and writing alike, whose
// waiters the system serves in turn, and which a waiter waits for in spells of the bound,
// going on while its holders change. Other holders wait; plain registry calls of other processes or threads do not, and
// each write stands on its own as soon as it returns: Commit() only ends the scope.
//
// REQUIRES: destroyed on the thread that made it. Take it after any other lock of the
// system and take none while holding it: a thread that holds it never waits for another.
#pragma once

#include "platform/platform.h"

// A few seconds: what a host's user interface thread can stand once, at the end of a run.
inline constexpr DWORD kRegistryUpdateWaitMilliseconds = 2000;

class RegistryUpdateLock {
public:
    enum class Purpose { Write, Read };

    explicit RegistryUpdateLock(Purpose purpose = Purpose::Write);
    ~RegistryUpdateLock();
    RegistryUpdateLock(const RegistryUpdateLock &) = delete;
    RegistryUpdateLock &operator=(const RegistryUpdateLock &) = delete;

    bool IsHeld() const { return m_status == ERROR_SUCCESS && !m_bEnded; }
    // ERROR_SUCCESS while held; ERROR_BUSY when another holder kept it past the wait; or
    // the registry's failure that kept it from being taken.
    LONG Status() const { return m_status; }

    // Ends the scope's update, keeping what it wrote: ERROR_SUCCESS when all of it is
    // stored, or why none of it is. REQUIRES: IsHeld().
    LONG Commit();

private:
    LONG m_status = ERROR_SUCCESS;
    bool m_bEnded = false;
    // Windows: the named mutex, open while the lock lives, and the session's count of the
    // holds that ended (its mapping and its view). Linux has no use for them.
    LONG Release();
    void *m_hMutex = nullptr;
    void *m_hTurns = nullptr;
    volatile LONG *m_pTurns = nullptr;
};
