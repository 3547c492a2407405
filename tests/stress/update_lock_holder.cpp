// A process that holds the registry's update lock until it is killed, for the test of a
// lock holder that dies, or that ends its update and lives on, for the test of a lock handed
// on at once: it works in the registry sandbox of the test that started it.
//
//   korvane_update_lock_holder <held-end> [--commit]
//     Takes the update lock, writes a byte to <held-end> (a pipe end from the test,
//     support/child_end.h) once it holds it, or with --commit once it has committed its
//     update, and waits for good.
//
// Exits with 1 when it cannot enter the sandbox or take the lock, 2 on a wrong command line.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/registry_update_lock.h"
#include "tests/support/child_end.h"
#include "tests/support/inherited_registry_sandbox.h"

int main(int argc, char **argv)
{
    const bool commit = argc == 3 && std::strcmp(argv[2], "--commit") == 0;
    if (argc != 2 && !commit) {
        std::fprintf(stderr, "usage: %s <held-end> [--commit]\n", argv[0]);
        return 2;
    }
    if (!EnterInheritedRegistrySandbox()) {
        std::fprintf(stderr, "cannot enter the test's registry sandbox\n");
        return 1;
    }
    RegistryUpdateLock lock;
    if (!lock.IsHeld() || (commit && lock.Commit() != ERROR_SUCCESS) || !SendByte(std::atoi(argv[1])))
        return 1;
    for (;;)
        std::this_thread::sleep_for(std::chrono::hours(1));
}
