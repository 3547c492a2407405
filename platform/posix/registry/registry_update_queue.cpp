#include "platform/posix/registry/registry_update_queue.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace {

// The two counters, and where the tickets' bytes begin.
constexpr off_t kTicketsTaken = 0;
constexpr off_t kTurnsEnded = 8;
constexpr off_t kTicketBytes = 16;
// How often a waiter looks whether its turn has come. Only the waiter at the head can get
// in, so looking more often gains nothing but the moment of the hand-over.
constexpr auto kLookEvery = std::chrono::milliseconds(1);

struct flock Range(short type, off_t start, off_t length)
{
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = start;
    range.l_len = length;
    return range;
}

int Lock(int descriptor, int command, struct flock range)
{
    int result = 0;
    do
        result = fcntl(descriptor, command, &range);
    while (result != 0 && errno == EINTR);
    return result;
}

std::int64_t ReadCounter(int descriptor, off_t offset)
{
    std::int64_t counter = 0;
    return pread(descriptor, &counter, sizeof counter, offset) == sizeof counter ? counter : 0;
}

bool WriteCounter(int descriptor, off_t offset, std::int64_t counter)
{
    return pwrite(descriptor, &counter, sizeof counter, offset) == sizeof counter;
}

// Holds the counters' lock for its scope.
class CountersLock {
public:
    explicit CountersLock(int descriptor)
        : m_descriptor(descriptor),
          m_bHeld(Lock(descriptor, F_OFD_SETLKW, Range(F_WRLCK, kTicketsTaken, kTicketBytes)) == 0)
    {
    }
    ~CountersLock()
    {
        if (m_bHeld)
            Lock(m_descriptor, F_OFD_SETLK, Range(F_UNLCK, kTicketsTaken, kTicketBytes));
    }
    CountersLock(const CountersLock &) = delete;
    CountersLock &operator=(const CountersLock &) = delete;
    bool Held() const { return m_bHeld; }

private:
    int m_descriptor;
    bool m_bHeld;
};

} // namespace

LONG RegistryUpdateQueue::Open(const std::string &path)
{
    if (m_descriptor >= 0)
        return ERROR_SUCCESS;
    m_descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_descriptor >= 0)
        return ERROR_SUCCESS;
    return errno == EACCES || errno == EROFS || errno == EPERM ? ERROR_ACCESS_DENIED : ERROR_CANTOPEN;
}

void RegistryUpdateQueue::Close()
{
    if (m_descriptor >= 0)
        close(m_descriptor);
    m_descriptor = -1;
    m_ticket = -1;
}

LONG RegistryUpdateQueue::TakeTicket()
{
    const CountersLock counters(m_descriptor);
    if (!counters.Held())
        return ERROR_CANTWRITE;
    const std::int64_t ticket = ReadCounter(m_descriptor, kTicketsTaken);
    if (Lock(m_descriptor, F_OFD_SETLK, Range(F_WRLCK, kTicketBytes + ticket, 1)) != 0)
        return ERROR_CANTWRITE;
    if (!WriteCounter(m_descriptor, kTicketsTaken, ticket + 1)) {
        Lock(m_descriptor, F_OFD_SETLK, Range(F_UNLCK, kTicketBytes + ticket, 1));
        return ERROR_CANTWRITE;
    }
    m_ticket = ticket;
    return ERROR_SUCCESS;
}

std::int64_t RegistryUpdateQueue::EarlierTicketHeld() const
{
    if (m_ticket == 0)
        return kNoTicket;
    struct flock earlier = Range(F_WRLCK, kTicketBytes, m_ticket);
    if (fcntl(m_descriptor, F_OFD_GETLK, &earlier) != 0)
        return kUnknown;
    return earlier.l_type == F_UNLCK ? kNoTicket : earlier.l_start - kTicketBytes;
}

std::int64_t RegistryUpdateQueue::TurnsEnded() const { return ReadCounter(m_descriptor, kTurnsEnded); }

LONG RegistryUpdateQueue::Enter(std::chrono::milliseconds stall)
{
    if (const LONG taken = TakeTicket(); taken != ERROR_SUCCESS)
        return taken;
    // The queue moves when a turn ends, or when the ticket seen ahead changes (its holder
    // died, or gave up).
    std::int64_t ended = TurnsEnded();
    std::int64_t ahead = kNoTicket;
    auto deadline = std::chrono::steady_clock::now() + stall;
    for (;;) {
        const std::int64_t held = EarlierTicketHeld();
        if (held == kNoTicket)
            return ERROR_SUCCESS;
        const auto now = std::chrono::steady_clock::now();
        if (const std::int64_t endedNow = TurnsEnded(); endedNow != ended || held != ahead) {
            ended = endedNow;
            ahead = held;
            deadline = now + stall;
        }
        if (held == kUnknown || now >= deadline) {
            Lock(m_descriptor, F_OFD_SETLK, Range(F_UNLCK, kTicketBytes + m_ticket, 1));
            m_ticket = -1;
            return held == kUnknown ? ERROR_CANTWRITE : ERROR_BUSY;
        }
        std::this_thread::sleep_for(kLookEvery);
    }
}

void RegistryUpdateQueue::Leave()
{
    {
        // The turn ends for those who wait behind it even when the count cannot be moved on:
        // they only wait longer before they tell a stuck holder from a queue.
        const CountersLock counters(m_descriptor);
        if (counters.Held())
            WriteCounter(m_descriptor, kTurnsEnded, TurnsEnded() + 1);
    }
    Lock(m_descriptor, F_OFD_SETLK, Range(F_UNLCK, kTicketBytes + m_ticket, 1));
    m_ticket = -1;
}
