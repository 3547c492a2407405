// Calls a function of the test's own each time the Linux registry has written a value and
// not yet committed it, for one scope: inside an update (a save of the store), the update's
// transaction is still open then. Hooks nest: the end of one puts back the one it replaced.
// Only tests reach this: the system's code has no way to watch the registry's writes.
#pragma once

#include <functional>
#include <utility>

#include "platform/posix/registry/registry_database_test_helper.h"

class RegistryWriteTestHook {
public:
    explicit RegistryWriteTestHook(std::function<void()> watcher)
        : m_previous(RegistryDatabaseTestHelper::ExchangeValueWrittenWatcher(std::move(watcher)))
    {
    }
    ~RegistryWriteTestHook() { RegistryDatabaseTestHelper::ExchangeValueWrittenWatcher(std::move(m_previous)); }

    RegistryWriteTestHook(const RegistryWriteTestHook &) = delete;
    RegistryWriteTestHook &operator=(const RegistryWriteTestHook &) = delete;

private:
    std::function<void()> m_previous;
};
