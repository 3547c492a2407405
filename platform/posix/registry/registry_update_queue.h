// The queue in which the user's processes take their turns to update the registry database.
//
// SQLite's own lock is taken by polling: under contention a waiter that happens to poll at
// the wrong moments can wait past any bound, while others get in again and again. Updates
// therefore line up first, in the order they arrive, and take SQLite's lock only at their
// turn, when no other update of ours holds it.
//
// The queue lives in a lock file beside the database. Its first eight bytes count the
// tickets handed out, the next eight the turns ended; both are read and changed under a
// lock on those bytes, which nobody holds for more than a few system calls. A waiter holds
// a lock on the byte of its ticket (kTicketBytes on) from taking the ticket to the end of
// its turn: its turn comes when no lock is left on the bytes of earlier tickets. A process
// that dies loses its locks with it, so a dead waiter or holder leaves the queue at once.
// The locks are open file description locks: they belong to this process's descriptor of
// the file, so that a child process does not share them and a close elsewhere in the
// process does not drop them.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/platform.h"

class RegistryUpdateQueue {
public:
    RegistryUpdateQueue() = default;
    ~RegistryUpdateQueue() { Close(); }
    RegistryUpdateQueue(const RegistryUpdateQueue &) = delete;
    RegistryUpdateQueue &operator=(const RegistryUpdateQueue &) = delete;

    // Opens (making it, 0600, when it is missing) the lock file at `path`.
    LONG Open(const std::string &path);
    void Close();

    // Takes a ticket and waits for its turn. The wait goes on as long as the turns ahead of
    // it end one after another: it gives up (ERROR_BUSY) only when no turn ended for
    // `stall`, which is a holder that makes no progress (stuck, or stopped), not a queue.
    LONG Enter(std::chrono::milliseconds stall);
    // Ends the turn that Enter gave. REQUIRES: Enter answered ERROR_SUCCESS.
    void Leave();

private:
    LONG TakeTicket();
    // A ticket before this one that is still held, kNoTicket when none is, kUnknown when the
    // lock file cannot tell.
    static constexpr std::int64_t kNoTicket = -1, kUnknown = -2;
    std::int64_t EarlierTicketHeld() const;
    std::int64_t TurnsEnded() const;

    int m_descriptor = -1;
    std::int64_t m_ticket = -1;
};
