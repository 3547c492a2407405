// Lets tests give each case a registry database of its own. Not for the system's code.
#pragma once

class RegistryDatabaseTestHelper {
public:
    // Closes the process's connection and forgets its open handles, so that the next
    // registry call opens the database where XDG_CONFIG_HOME and HOME point then.
    // REQUIRES: no RegistryUpdateLock is held, and no registry call is running.
    static void CloseDatabase();
};
