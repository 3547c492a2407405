// Many threads over many locator objects at once, each adding locations, finding files
// under them and having the user pick files in the dialog. The objects share one store;
// what one thread adds must be there for it at once and for everyone afterwards, nothing may
// deadlock, and (in the ThreadSanitizer build) nothing may race.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/file_dialog_test_hook.h"
#include "tests/support/locator_objects.h"
#include "tests/support/registry_sandbox.h"
#include "tests/support/temp_tree.h"
#include "tests/support/watchdog.h"

namespace {

constexpr int kThreads = 8;
const char *const kCategories[] = {"Video", "Audio", "Video\\Raw"};

std::string Category(int i) { return kCategories[i % 3]; }

std::string Narrow(const WCHAR *text)
{
    std::string narrow;
    ConvertWideToNarrow(WideView(text), narrow);
    return narrow;
}

class LocatorThreadsTest : public RegistrySandboxTest {
protected:
    void SetUp() override
    {
        RegistrySandboxTest::SetUp();
        // The user picks the file that the dialog was opened for, in its directory of its own.
        m_hook.emplace([this](const FileDialogRequest &request, std::string &path) {
            path = tree.Path(PickedDirectoryOf(request.initialFileName) + "/" + request.initialFileName);
            return FileDialogOutcome::Picked;
        });
    }
    void TearDown() override
    {
        m_hook.reset();
        RegistrySandboxTest::TearDown();
    }

    // The directory of a thread's i-th location, made with the file that Locate will look for.
    std::string LocationOf(int thread, int i)
    {
        const std::string directory = "t" + std::to_string(thread) + "/" + std::to_string(i);
        tree.File(directory + "/" + FileOf(thread, i));
        return tree.Directory(directory);
    }
    static std::string FileOf(int thread, int i)
    {
        return "clip-" + std::to_string(thread) + "-" + std::to_string(i) + ".avi";
    }
    static std::string PickedFileOf(int thread, int i)
    {
        return "picked-" + std::to_string(thread) + "-" + std::to_string(i) + ".avi";
    }
    static std::string PickedDirectoryOf(const std::string &name)
    {
        return "picked/" + name.substr(0, name.rfind('.'));
    }

    // What the i-th round of a thread adds, made before the threads start (making files is
    // not under test): the location it adds itself, then the directory of the file that the
    // user picks, which Locate adds.
    void MakeRound(int thread, int i, std::vector<std::string> &added)
    {
        added.push_back(LocationOf(thread, i));
        const std::string picked = PickedFileOf(thread, i);
        tree.File(PickedDirectoryOf(picked) + "/" + picked);
        added.push_back(tree.Directory(PickedDirectoryOf(picked)));
    }

    // One round of a thread on `locator`: add a location and find the file under it, then
    // have the user pick a file, whose directory Locate adds in turn. Each step's answer
    // is exact: no other thread's location holds these files.
    void Round(ILocateMedia *locator, int thread, int i, const std::string &location)
    {
        const WideString category = Wide(Category(i));
        EXPECT_EQ(locator->AddLocation(Wide(location).c_str(), category.c_str()), S_OK);
        WCHAR result[KORVANE_RESULT_CAPACITY];
        EXPECT_EQ(locator->Locate(Wide("Z:\\gone\\" + FileOf(thread, i)).c_str(), 0, category.c_str(), nullptr, nullptr,
                                  result),
                  LOCATE_S_FOUND);
        EXPECT_EQ(Narrow(result), location + FileOf(thread, i));

        const WideString stale = Wide("Z:\\gone\\" + PickedFileOf(thread, i));
        EXPECT_EQ(locator->Locate(stale.c_str(), 0, category.c_str(), nullptr, nullptr, result), LOCATE_S_USER_LOCATED);
    }

    // Every location that the rounds of every thread added, directly and through the dialog.
    void ExpectEveryLocationIn(const std::vector<std::vector<std::string>> &added)
    {
        for (int thread = 0; thread < kThreads; ++thread) {
            for (size_t i = 0; i < added[thread].size(); i += 2) {
                const std::vector<std::string> stored = StoredLocations(Category(static_cast<int>(i / 2)));
                for (const std::string &location : {added[thread][i], added[thread][i + 1]})
                    EXPECT_NE(std::find(stored.begin(), stored.end(), location), stored.end()) << location;
            }
        }
    }

    TempTree tree;

private:
    std::optional<FileDialogTestHook> m_hook;
};

TEST_F(LocatorThreadsTest, ThreadsOnSharedAndOwnObjectsLoseNothing)
{
    constexpr int kRounds = 60, kShared = 4;
    std::vector<std::vector<std::string>> added(kThreads);
    for (int thread = 0; thread < kThreads; ++thread)
        for (int i = 0; i < kRounds; ++i)
            MakeRound(thread, i, added[thread]);
    std::vector<ILocateMedia *> shared;
    for (int i = 0; i < kShared; ++i)
        shared.push_back(CreateLocator());
    {
        Watchdog watchdog(std::chrono::seconds(120), "threads on shared and own objects");
        std::vector<std::thread> threads;
        for (int thread = 0; thread < kThreads; ++thread) {
            threads.emplace_back([&, thread] {
                const InterfacePtr<ILocateMedia> own{CreateLocator()};
                for (int i = 0; i < kRounds; ++i) {
                    // Every other round on an object that all threads call at once.
                    ILocateMedia *locator = i % 2 ? own.Get() : shared[(thread + i) % kShared];
                    Round(locator, thread, i, added[thread][2 * i]);
                }
            });
        }
        for (std::thread &thread : threads)
            thread.join();
    }
    ExpectEveryLocationIn(added);

    // The last object's release saves them all; the next object loads them all back.
    for (ILocateMedia *locator : shared)
        locator->Release();
    const InterfacePtr<ILocateMedia> reloaded{CreateLocator()};
    ExpectEveryLocationIn(added);
}

TEST_F(LocatorThreadsTest, ObjectsComingAndGoingOnManyThreadsLoseNothing)
{
    // No object outlives its round, so the store is saved and emptied, and loaded again,
    // whenever the last one of the moment goes: the threads cross each other's saves and loads.
    constexpr int kRounds = 30;
    std::vector<std::vector<std::string>> added(kThreads);
    for (int thread = 0; thread < kThreads; ++thread)
        for (int i = 0; i < kRounds; ++i)
            MakeRound(thread, i, added[thread]);
    std::atomic<int> emptied{0};
    {
        Watchdog watchdog(std::chrono::seconds(120), "objects coming and going on many threads");
        std::vector<std::thread> threads;
        for (int thread = 0; thread < kThreads; ++thread) {
            threads.emplace_back([&, thread] {
                for (int i = 0; i < kRounds; ++i) {
                    ILocateMedia *locator = CreateLocator();
                    ASSERT_NE(locator, nullptr);
                    Round(locator, thread, i, added[thread][2 * i]);
                    if (locator->Release() == 0 && LiveObjectCount() == 0)
                        ++emptied;
                }
            });
        }
        for (std::thread &thread : threads)
            thread.join();
    }
    EXPECT_GT(emptied.load(), 0) << "the store never went through a save and a load";
    const InterfacePtr<ILocateMedia> reloaded{CreateLocator()};
    ExpectEveryLocationIn(added);
}

} // namespace
