// Lets tests give each case a registry database of its own, and watch its writes. Not for
// the system's code. The registry library exports it beside the registry calls: a test that
// loads the component as a host does reaches the one connection that the component uses.
#pragma once

#include <functional>

class RegistryDatabaseTestHelper {
public:
    // Closes the process's connection and forgets its open handles, so that the next
    // registry call opens the database where XDG_CONFIG_HOME and HOME point then.
    // REQUIRES: no RegistryUpdateLock is held, and no registry call is running.
    static void CloseDatabase();

    // Makes `watcher` (empty: none) the function called each time a value is written and
    // not yet committed, and gives back the one it replaces.
    static std::function<void()> ExchangeValueWrittenWatcher(std::function<void()> watcher);
};
