// A save while another process holds the registry update lock past the save's bound.
// Windows: the lock is the session's mutex, which every test process takes, so this program
// runs alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "platform/kept_additions_folder.h"
#include "platform/private_file.h"
#include "platform/registry_update_lock.h"
#include "store/kept_additions.h"
#include "store/location_layout.h"
#include "tests/support/foreign_update.h"
#include "tests/support/locations_changed.h"
#include "tests/support/locator_objects.h"
#include "tests/support/registry_keys.h"
#include "tests/support/registry_sandbox.h"

namespace {

class HeldUpdateLockTest : public RegistrySandboxTest {
protected:
    static std::vector<std::string> Stored(const std::string &category)
    {
        std::vector<std::string> texts;
        ScopedKey key = CreateKey(HKEY_CURRENT_USER, CategoryKeyPath(category).c_str());
        for (const std::string &name : ValueNames(key.Get())) {
            const std::string bytes = ValueBytes(key.Get(), name.c_str());
            texts.push_back(bytes.substr(0, bytes.find('\0')));
        }
        std::sort(texts.begin(), texts.end());
        return texts;
    }
    // The locations of the files of kept additions, sorted, and how many files hold them.
    static std::vector<std::string> Kept(size_t &files)
    {
        std::string folder;
        EXPECT_EQ(PrepareKeptAdditionsFolder(folder), ERROR_SUCCESS);
        std::vector<std::string> locations;
        const std::vector<std::string> names = ListFilesNamed(folder, kKeptAdditionsPrefix);
        files = names.size();
        for (const std::string &name : names) {
            std::string bytes;
            PrivateFileIdentity identity;
            std::vector<KeptAddition> additions;
            EXPECT_EQ(ReadPrivateFile(folder + name, kKeptAdditionsLimit, bytes, identity), ERROR_SUCCESS);
            EXPECT_TRUE(ParseKeptAdditions(bytes, additions));
            for (const KeptAddition &addition : additions) {
                EXPECT_EQ(addition.category, "Video");
                locations.push_back(addition.location);
            }
        }
        std::sort(locations.begin(), locations.end());
        return locations;
    }
    static void EndACycle()
    {
        ILocateMedia *locator = CreateLocator();
        ASSERT_NE(locator, nullptr);
        locator->Release();
    }
};

// Another process holds the update lock past the save's bound: the save writes nothing,
// returns within its bound, and keeps its additions, in the store for the next cycle, which
// saves them, and in a file for the next process, which that save removes.
TEST_F(HeldUpdateLockTest, ASaveThatCannotHaveTheLockKeepsItsAdditionsForTheNext)
{
    std::vector<std::string> theirs, mine;
    for (int i = 0; i < 50; ++i) {
        theirs.push_back("T:\\theirs\\" + std::to_string(i) + "\\");
        mine.push_back("M:\\mine\\" + std::to_string(i) + "\\");
    }
    ForeignUpdate other("Video", theirs);
    ASSERT_TRUE(other.Holding());
    ILocateMedia *locator = CreateLocator();
    for (const std::string &location : mine)
        EXPECT_EQ(locator->AddLocation(Wide(location).c_str(), Wide("Video").c_str()), S_OK);
    // The save runs beside the test, which sees within seconds a save that waits past its
    // bound: the holder is then let go, so that the save ends and the test with it.
    std::future<void> saved = std::async(std::launch::async, [locator] { locator->Release(); });
    if (saved.wait_for(std::chrono::milliseconds(kRegistryUpdateWaitMilliseconds) + std::chrono::seconds(5)) !=
        std::future_status::ready) {
        ADD_FAILURE() << "the save waited past its bound for a holder that makes no progress";
        other.Finish();
        saved.wait();
        return;
    }
    EXPECT_TRUE(LocationsChanged());
    // The store keeps every addition (on Windows the load also saw the other's writes,
    // which stand as soon as they are made).
    const std::vector<std::string> held = StoredLocations("Video");
    ASSERT_GE(held.size(), mine.size());
    EXPECT_TRUE(std::equal(mine.begin(), mine.end(), held.end() - static_cast<std::ptrdiff_t>(mine.size())));
    size_t files = 0;
    std::vector<std::string> sortedMine = mine;
    std::sort(sortedMine.begin(), sortedMine.end());
    EXPECT_EQ(Kept(files), sortedMine);
    EXPECT_EQ(files, 1U);

    ASSERT_TRUE(other.Finish());
    EXPECT_EQ(Stored("Video").size(), theirs.size());
    EndACycle();
    EXPECT_FALSE(LocationsChanged());
    std::vector<std::string> everything = theirs;
    everything.insert(everything.end(), mine.begin(), mine.end());
    std::sort(everything.begin(), everything.end());
    EXPECT_EQ(Stored("Video"), everything);
    EXPECT_TRUE(Kept(files).empty());
    EXPECT_EQ(files, 0U);
}

} // namespace
