/*
 * Forwards the stateless global lock object to one function-local mutex, whose construction C++
 * guarantees happens once.
 */
#include "store/shared_state_lock.h"

#include <mutex>

namespace {

std::mutex &SharedStateMutexItself()
{
    static std::mutex mutex;
    return mutex;
}

} // namespace

constinit SharedStateMutex g_sharedStateMutex;

void SharedStateMutex::Lock() { SharedStateMutexItself().lock(); }

void SharedStateMutex::Unlock() { SharedStateMutexItself().unlock(); }
