// Lets tests give each case a registry database of its own, and watch its writes. Not for
// the system's code, and not in the library that is installed: only the registry library's
// test build has it (platform/posix/registry/CMakeLists.txt), which the test programs link
// in place of the shipped one, under the same soname. So a test that loads the component as
// a host does reaches the one connection that the component uses.
#pragma once

#include <functional>
#include <optional>

class RegistryDatabaseTestHelper {
public:
    // Closes the process's connection and forgets its open handles, so that the next
    // registry call opens the database where XDG_CONFIG_HOME and HOME point then.
    // REQUIRES: no RegistryUpdateLock is held, and no registry call is running.
    static void CloseDatabase();

    // Makes `watcher` (empty: none) the function called each time a value is written and
    // not yet committed, and gives back the one it replaces.
    static std::function<void()> ExchangeValueWrittenWatcher(std::function<void()> watcher);

    // Makes the database's directory seem to be on the file system of statfs's `type`
    // (none: the one it is on) when the database is next opened.
    static void PretendFileSystemType(std::optional<long> type);
};
