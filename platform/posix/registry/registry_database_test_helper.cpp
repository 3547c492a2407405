// The tests' seam into the one connection. Compiled into the registry library's test build
// alone (KORVANE_REGISTRY_TEST_SEAM), never into the library that is installed.
#include "platform/posix/registry/registry_database_test_helper.h"

#include <utility>

#include "platform/posix/registry/registry_database.h"
#include "platform/posix/registry/registry_export.h"

std::function<void()> RegistryDatabase::s_valueWrittenWatcher;

KORVANE_REGISTRY_EXPORT void RegistryDatabaseTestHelper::CloseDatabase()
{
    RegistrySession session;
    session.Database().Close();
}

KORVANE_REGISTRY_EXPORT std::function<void()>
RegistryDatabaseTestHelper::ExchangeValueWrittenWatcher(std::function<void()> watcher)
{
    return std::exchange(RegistryDatabase::s_valueWrittenWatcher, std::move(watcher));
}
