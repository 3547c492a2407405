// Many hosts, each started and closed again a few times, saving at the same moments, while
// the tool lists and prunes the store, a process holds the update lock for a while, and
// some savers are killed mid-run: every location of every host that was let finish is
// stored, once. A save waits its turn behind the others however many there are; only a
// holder that makes no progress could make it give up.
//
// The counts can be raised through KORVANE_STRESS_PROCESSES and KORVANE_STRESS_LOCATIONS
// (the heavier run, labelled bench, sets them).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/registry_update_lock.h"
#include "tests/stress/stress_layout.h"
#include "tests/support/locator_objects.h"
#include "tests/support/registry_sandbox.h"
#include "tests/support/temp_tree.h"
#include "tests/support/test_child.h"

namespace {

using namespace std::chrono_literals;

constexpr int kRounds = 3;
// Savers beyond the counted ones, killed while the others save: theirs are not counted.
constexpr int kKilledSavers = 3;

int Setting(const char *name, int fallback)
{
    const char *text = std::getenv(name);
    const int value = text ? std::atoi(text) : 0;
    return value > 0 ? value : fallback;
}

class ContendedSavesTest : public RegistrySandboxTest {
protected:
    TempTree tree;
};

TEST_F(ContendedSavesTest, EveryLocationOfEveryFinishedHostIsStoredOnce)
{
    const int processes = Setting("KORVANE_STRESS_PROCESSES", 24);
    const int count = Setting("KORVANE_STRESS_LOCATIONS", 60);
    // Paths are those of the tree without its trailing separator. The locations exist, so
    // that the prunes running meanwhile keep them.
    std::string root = tree.Path();
    root.pop_back();
    for (int process = 0; process < processes + kKilledSavers; ++process)
        for (int i = 0; i < count; ++i)
            tree.Directory("p" + std::to_string(process) + "/" + std::to_string(i));

    TestPipe go, held;
    std::vector<TestChild> hosts;
    for (int process = 0; process < processes + kKilledSavers; ++process) {
        hosts.push_back(
            TestChild::Spawn({KORVANE_STRESS_HOST, "cycles", KORVANE_LIBRARY_PATH, root, std::to_string(process),
                              std::to_string(count), std::to_string(kRounds), std::to_string(go.ReadEnd())},
                             {{go.ReadEnd(), go.ReadEnd()}}));
        ASSERT_TRUE(hosts.back().Started());
    }
    go.CloseRead();
    TestChild holder = TestChild::Spawn({KORVANE_UPDATE_LOCK_HOLDER, std::to_string(held.WriteEnd())},
                                        {{held.WriteEnd(), held.WriteEnd()}});
    ASSERT_TRUE(holder.Started());
    held.CloseWrite();

    std::atomic<bool> saving{true};
#ifndef _WIN32
    // The tool's commands among the saves. (A Windows tool knows nothing of the test's
    // sandbox, and would work in the real registry.)
    std::thread tool([&saving] {
        for (int run = 0; saving; ++run) {
            TestChild command = TestChild::Spawn({KORVANE_TOOL_PATH, run % 2 == 0 ? "list" : "prune"});
            if (command.Started())
                command.Wait(60s);
        }
    });
#endif
    go.CloseWrite(); // all start at once
    // The holder takes the lock before the first saves and dies holding it, three quarters
    // of the bound later: the first round's saves, queued behind it, are left a quarter to
    // get through, and get through however long their queue takes. Then the killed savers die,
    // one after another.
    ASSERT_TRUE(held.Receive(1, 60s)) << "the holder never got the lock";
    std::this_thread::sleep_for(std::chrono::milliseconds(kRegistryUpdateWaitMilliseconds * 3 / 4));
    EXPECT_TRUE(EndedByKill(holder.Kill()));
    for (int killed = 0; killed < kKilledSavers; ++killed) {
        std::this_thread::sleep_for(100ms);
        hosts[static_cast<size_t>(processes) + static_cast<size_t>(killed)].Kill();
    }
    for (int process = 0; process < processes; ++process) {
        const std::optional<int> status = hosts[static_cast<size_t>(process)].Wait(120s);
        ASSERT_TRUE(status) << "host " << process << " did not finish";
        EXPECT_TRUE(ExitedWith(*status, 0)) << "host " << process;
    }
    saving = false;
#ifndef _WIN32
    tool.join();
#endif

    // Every counted location once, in its category; the killed savers' whole saves or none.
    const InterfacePtr<ILocateMedia> locator{CreateLocator()};
    std::map<std::string, std::vector<std::string>> stored;
    for (int i = 0; i < 4; ++i)
        stored[CategoryOf(i)] = StoredLocations(CategoryOf(i));
    int lost = 0;
    for (int process = 0; process < processes; ++process)
        for (int i = 0; i < count; ++i) {
            const std::vector<std::string> &list = stored[CategoryOf(i)];
            const auto times = std::count(list.begin(), list.end(), LocationOf(root, process, i));
            lost += times == 0 ? 1 : 0;
            EXPECT_LE(times, 1) << LocationOf(root, process, i);
        }
    EXPECT_EQ(lost, 0) << "of " << processes * count << " locations";
}

} // namespace
