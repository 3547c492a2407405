/*
 * The hook's callback raises a counter that Writes reads.
 */
#include "bench/support/registry_write_count.h"

#include "tests/support/registry_write_test_hook.h"

struct RegistryWriteCount::Watch {
    // Declared before the hook, so it outlives the callback's owner.
    long writes = 0;
    RegistryWriteTestHook hook{[this] { ++writes; }};
};

RegistryWriteCount::RegistryWriteCount() : m_watch(std::make_unique<Watch>()) {}
RegistryWriteCount::~RegistryWriteCount() = default;
long RegistryWriteCount::Writes() const { return m_watch->writes; }
