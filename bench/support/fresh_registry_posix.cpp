#include "bench/support/fresh_registry.h"

#include "platform/platform.h"
#include "platform/registry_key.h"
#include "platform/posix/registry/registry_database_test_helper.h"

void StartRegistryAfresh()
{
    RegistryDatabaseTestHelper::CloseDatabase();
    // Any call opens the database; this one changes nothing.
    RegistryKey key;
    RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, key.Receive());
}
