#include "store/shared_state_lock.h"

constinit SharedStateMutex g_sharedStateMutex;
