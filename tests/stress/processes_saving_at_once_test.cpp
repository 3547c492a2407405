// Several processes, each a host of the real library, adding locations of their own to the
// same categories and saving them all at the same moment. Each save appends what the
// registry lacks under the next free index, with the registry's update lock held, so that
// no save overwrites another's: afterwards a new process finds every location.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/stress/stress_layout.h"
#include "tests/support/locator_objects.h"
#include "tests/support/registry_sandbox.h"
#include "tests/support/temp_tree.h"
#include "tests/support/test_child.h"

namespace {

using namespace std::chrono_literals;

constexpr int kProcesses = 6, kLocationsEach = 40;

class ProcessesSavingAtOnceTest : public RegistrySandboxTest {
protected:
    static std::vector<std::string> Host(const std::vector<std::string> &arguments)
    {
        std::vector<std::string> command = {KORVANE_STRESS_HOST, arguments[0], KORVANE_LIBRARY_PATH};
        command.insert(command.end(), arguments.begin() + 1, arguments.end());
        return command;
    }

    TempTree tree;
};

TEST_F(ProcessesSavingAtOnceTest, ANewProcessFindsEveryLocationOfEveryProcess)
{
    // Paths are those of the tree without its trailing separator.
    std::string root = tree.Path();
    root.pop_back();
    for (int process = 0; process < kProcesses; ++process)
        for (int i = 0; i < kLocationsEach; ++i)
            tree.File("p" + std::to_string(process) + "/" + std::to_string(i) + "/" + FileOf(process, i));
    // What an earlier run saved, which every process loads and must keep.
    const std::string earlier = tree.Directory("earlier");
    {
        ILocateMedia *locator = CreateLocator();
        ASSERT_NE(locator, nullptr);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(locator->AddLocation(Wide(earlier).c_str(), Wide(CategoryOf(i)).c_str()), S_OK);
        locator->Release();
    }

    TestPipe ready, go;
    std::vector<TestChild> hosts;
    for (int process = 0; process < kProcesses; ++process) {
        // Each host gets the ends under the test's own numbers, as both platforms can.
        hosts.push_back(TestChild::Spawn(Host({"add", root, std::to_string(process), std::to_string(kLocationsEach),
                                               std::to_string(ready.WriteEnd()), std::to_string(go.ReadEnd())}),
                                         {{ready.WriteEnd(), ready.WriteEnd()}, {go.ReadEnd(), go.ReadEnd()}}));
        ASSERT_TRUE(hosts.back().Started());
    }
    ready.CloseWrite();
    go.CloseRead();
    // Every host has loaded the store and added its locations; none has saved yet.
    ASSERT_TRUE(ready.Receive(kProcesses, 60s)) << "a host did not get as far as its save";
    go.CloseWrite(); // all save at once
    for (TestChild &host : hosts) {
        const std::optional<int> status = host.Wait(60s);
        ASSERT_TRUE(status) << "a host did not finish its save";
        EXPECT_TRUE(ExitedWith(*status, 0));
    }

    TestChild finder =
        TestChild::Spawn(Host({"find", root, std::to_string(kProcesses), std::to_string(kLocationsEach)}));
    const std::optional<int> found = finder.Wait(60s);
    ASSERT_TRUE(found);
    EXPECT_TRUE(ExitedWith(*found, 0)) << "locations were lost (see the host's output)";

    // The earlier locations are kept as well, each once per category.
    const InterfacePtr<ILocateMedia> locator{CreateLocator()};
    for (int i = 0; i < 4; ++i) {
        const std::vector<std::string> stored = StoredLocations(CategoryOf(i));
        EXPECT_EQ(std::count(stored.begin(), stored.end(), earlier), 1) << CategoryOf(i);
        EXPECT_EQ(stored.size(), 1u + kProcesses * kLocationsEach / 4) << CategoryOf(i);
    }
}

} // namespace
