#include "store/shared_state_lock.h"

namespace {

std::mutex &SharedStateMutex()
{
    static std::mutex mutex;
    return mutex;
}

} // namespace

SharedStateLock::SharedStateLock() : m_guard(SharedStateMutex()) {}
