// A host whose save cannot be made ends with its additions unsaved: a holder of the update
// lock that never lets it go (a process of the test's) outlasts the save's bound. The next
// process that loads the store finds them, as if they had been saved, and its own save
// writes them and removes what kept them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kept_additions_folder.h"
#include "platform/private_file.h"
#include "store/kept_additions.h"
#include "tests/stress/stress_layout.h"
#include "tests/support/locator_objects.h"
#include "tests/support/registry_sandbox.h"
#include "tests/support/temp_tree.h"
#include "tests/support/test_child.h"

namespace {

using namespace std::chrono_literals;

constexpr int kLocations = 20;

class KeptAcrossProcessesTest : public RegistrySandboxTest {
protected:
    static size_t FilesKept()
    {
        std::string folder;
        EXPECT_EQ(PrepareKeptAdditionsFolder(folder), ERROR_SUCCESS);
        return ListFilesNamed(folder, kKeptAdditionsPrefix).size();
    }

    TempTree tree;
};

TEST_F(KeptAcrossProcessesTest, TheNextProcessFindsWhatAHostCouldNotSaveBeforeItEnded)
{
    // Paths are those of the tree without its trailing separator.
    std::string root = tree.Path();
    root.pop_back();
    for (int i = 0; i < kLocations; ++i)
        tree.File("p0/" + std::to_string(i) + "/" + FileOf(0, i));

    TestPipe held;
    TestChild holder = TestChild::Spawn({KORVANE_UPDATE_LOCK_HOLDER, std::to_string(held.WriteEnd())},
                                        {{held.WriteEnd(), held.WriteEnd()}});
    ASSERT_TRUE(holder.Started());
    held.CloseWrite();
    ASSERT_TRUE(held.Receive(1, 60s)) << "the holder never got the lock";

    // One cycle: load, add, a save that gives up on the holder, and the end of the process.
    TestPipe go;
    TestChild host = TestChild::Spawn({KORVANE_STRESS_HOST, "cycles", KORVANE_LIBRARY_PATH, root, "0",
                                       std::to_string(kLocations), "1", std::to_string(go.ReadEnd())},
                                      {{go.ReadEnd(), go.ReadEnd()}});
    ASSERT_TRUE(host.Started());
    go.CloseRead();
    go.CloseWrite();
    const std::optional<int> ended = host.Wait(60s);
    ASSERT_TRUE(ended) << "the host's save waited past its bound";
    EXPECT_TRUE(ExitedWith(*ended, 0));
    EXPECT_EQ(FilesKept(), 1U);
    EXPECT_TRUE(EndedByKill(holder.Kill()));

    // A new process finds every location from a stale path, and saves them.
    TestChild finder =
        TestChild::Spawn({KORVANE_STRESS_HOST, "find", KORVANE_LIBRARY_PATH, root, "1", std::to_string(kLocations)});
    const std::optional<int> found = finder.Wait(60s);
    ASSERT_TRUE(found);
    EXPECT_TRUE(ExitedWith(*found, 0)) << "locations were lost (see the host's output)";
    EXPECT_EQ(FilesKept(), 0U);

    const InterfacePtr<ILocateMedia> locator{CreateLocator()};
    size_t stored = 0;
    for (int i = 0; i < 4; ++i)
        stored += StoredLocations(CategoryOf(i)).size();
    EXPECT_EQ(stored, static_cast<size_t>(kLocations));
}

} // namespace
