#include "fresh_registry.h"

#include "platform.h"
#include "posix/registry_database_test_helper.h"

void StartRegistryAfresh()
{
    RegistryDatabaseTestHelper::CloseDatabase();
    // Any call opens the database; this one changes nothing.
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &key) == ERROR_SUCCESS)
        RegCloseKey(key);
}
