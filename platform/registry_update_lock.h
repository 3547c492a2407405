// Keeps other processes from changing the user's registry data while this one updates it.
//
// While a RegistryUpdateLock is held, no other process holds one, so an update that reads
// the stored data and writes according to what it read (a save that appends under the
// next free index) sees no other update's writes come between its reading and its writing.
// Other threads of this process wait for it as well. Taking it waits up to 30 seconds for
// another holder to finish; IsHeld() tells whether it was got. When it was not, the scope
// runs unprotected: each registry call in it stands on its own.
//
// Linux: a write transaction of the registry database, on this process's connection. Every
// other writer waits, and the registry calls that the holding thread makes inside the scope
// join the transaction: the update is all or nothing, and durable as a whole when the lock
// ends. Other threads' registry calls wait for the end of the scope.
// Windows: a mutex named for the logon session. Other holders wait; plain registry calls of
// other processes or threads do not, and each write stands on its own.
//
// REQUIRES: destroyed on the thread that made it. Take it after any other lock of the
// system and take none while holding it: a thread that holds it never waits for another.
#pragma once

class RegistryUpdateLock {
public:
    RegistryUpdateLock();
    ~RegistryUpdateLock();
    RegistryUpdateLock(const RegistryUpdateLock &) = delete;
    RegistryUpdateLock &operator=(const RegistryUpdateLock &) = delete;

    bool IsHeld() const { return m_bHeld; }

private:
    bool m_bHeld = false;
    // Windows: the named mutex, open while the lock lives. Linux has no use for it.
    void *m_hMutex = nullptr;
};
