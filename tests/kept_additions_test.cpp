// The additions that a process could not save, kept in a file for the next: what a load
// merges, what a save removes, and what an unsound file (damaged, too large, planted)
// leaves, which is everything else as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/kept_additions_folder.h"
#include "platform/private_file.h"
#include "store/kept_additions.h"
#include "store/location_layout.h"
#include "tests/support/locations_changed.h"
#include "tests/support/locator_objects.h"
#include "tests/support/registry_sandbox.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using namespace std::string_view_literals;

#ifdef _WIN32
constexpr bool kWindowsBuild = true;
#else
constexpr bool kWindowsBuild = false;
#endif
using Locations = std::vector<std::string>;

// A new file that a live writer holds, as ReplacePrivateFile holds its own: Linux, by a
// lock; Windows, open and shared with nobody.
class HeldFile {
public:
    explicit HeldFile(const std::string &path)
    {
#ifdef _WIN32
        m_handle = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_NE(m_handle, INVALID_HANDLE_VALUE) << path;
#else
        m_fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
        EXPECT_GE(m_fd, 0) << path;
        EXPECT_EQ(flock(m_fd, LOCK_EX), 0) << path;
#endif
    }
    HeldFile(HeldFile &&other) noexcept
#ifdef _WIN32
        : m_handle(std::exchange(other.m_handle, INVALID_HANDLE_VALUE))
#else
        : m_fd(std::exchange(other.m_fd, -1))
#endif
    {
    }
    HeldFile(const HeldFile &) = delete;
    HeldFile &operator=(const HeldFile &) = delete;
    HeldFile &operator=(HeldFile &&) = delete;
    ~HeldFile()
    {
#ifdef _WIN32
        if (m_handle != INVALID_HANDLE_VALUE)
            CloseHandle(m_handle);
#else
        if (m_fd >= 0)
            close(m_fd);
#endif
    }

private:
#ifdef _WIN32
    HANDLE m_handle = INVALID_HANDLE_VALUE;
#else
    int m_fd = -1;
#endif
};

TEST(KeptAdditionsFormatTest, ReadsBackWhatItWrites)
{
    // Counts of bytes, not lines: a line end or a digit in a text is only a byte of it.
    const std::vector<KeptAddition> additions = {{"", "D:\\clips\\"},
                                                 {"Video\\Clips", "E:\\two\nlines\\"},
                                                 {"Audio", "12 34\n"}};
    std::vector<KeptAddition> read;
    ASSERT_TRUE(ParseKeptAdditions(FormatKeptAdditions(additions), read));
    EXPECT_EQ(read, additions);
    EXPECT_TRUE(ParseKeptAdditions(FormatKeptAdditions({}), read));
    EXPECT_TRUE(read.empty());
}

TEST(KeptAdditionsFormatTest, RefusesWhatIsNotWholeAndSound)
{
    const std::string header = "korvane kept additions 1\n";
    const std::string sound = header + "5 3\nVideoD:\\\nend\n";
    const struct {
        const char *what;
        std::string bytes;
    } cases[] = {
        {"nothing", ""},
        {"another format", "korvane kept additions 2\nend\n"},
        {"no end", header + "5 3\nVideoD:\\\n"},
        {"cut in a record", sound.substr(0, header.size() + 9)},
        {"cut in its end", sound.substr(0, sound.size() - 1)},
        {"more after its end", sound + "5 3\nVideoE:\\\n"},
        {"a count past the end", header + "5 300\nVideoD:\\\nend\n"},
        {"a count past any size", header + "5 18446744073709551615\nVideoD:\\\nend\n"},
        {"a count of twenty-one digits", header + "5 100000000000000000000\nend\n"},
        {"a count that is no number", header + "5 x\nVideoD:\\\nend\n"},
        {"no line end after the texts", header + "5 3\nVideoD:\\xend\n"},
        {"an empty location", header + "5 0\nVideo\nend\n"},
        {"a NUL in a location", header + std::string("5 3\nVideoD\0\\\nend\n"sv)},
        {"a category no save stores", header + "6 3\n\\VideoD:\\\nend\n"},
    };
    std::vector<KeptAddition> read;
    ASSERT_TRUE(ParseKeptAdditions(sound, read));
    for (const auto &row : cases) {
        SCOPED_TRACE(row.what);
        EXPECT_FALSE(ParseKeptAdditions(row.bytes, read));
    }
}

class KeptAdditionsTest : public RegistrySandboxTest {
protected:
    void SetUp() override
    {
        RegistrySandboxTest::SetUp();
        ASSERT_EQ(PrepareKeptAdditionsFolder(m_folder), ERROR_SUCCESS);
    }

    // A file that a process left as it ended, as a failed save writes it.
    std::string Leave(const std::string &name, const std::string &bytes) const
    {
        std::string path = m_folder + std::string(kKeptAdditionsPrefix) + name;
        std::ofstream(path, std::ios::binary) << bytes;
#ifndef _WIN32
        chmod(path.c_str(), 0600);
#endif
        return path;
    }

    std::vector<std::string> FilesLeft() const
    {
        std::vector<std::string> names;
        for (const auto &entry : std::filesystem::directory_iterator(m_folder))
            if (entry.path().filename().string().rfind(kKeptAdditionsPrefix, 0) == 0)
                names.push_back(entry.path().filename().string());
        return names;
    }

    // A new process's view: the store as the next load finds the registry, and the files.
    static Locations LoadedAfresh(const std::string &category)
    {
        const InterfacePtr<ILocateMedia> reloaded{CreateLocator()};
        return StoredLocations(category);
    }

    std::string m_folder;
};

TEST_F(KeptAdditionsTest, ALoadMergesWhatEndedProcessesKeptAndItsSaveRemovesTheFiles)
{
    {
        ILocateMedia *locator = CreateLocator();
        EXPECT_EQ(locator->AddLocation(Wide("A:\\stored\\").c_str(), Wide("Video").c_str()), S_OK);
        locator->Release();
    }
    Leave("first", FormatKeptAdditions({{"Video", "B:\\kept\\"}, {"Video", "A:\\stored\\"}, {"", "C:\\default\\"}}));
    Leave("second", FormatKeptAdditions({{"Audio", "D:\\songs\\"}, {"Video", "B:\\kept\\"}}));

    ILocateMedia *locator = CreateLocator();
    EXPECT_TRUE(LocationsChanged());
    const Locations video = StoredLocations("Video");
    EXPECT_EQ(video.front(), "A:\\stored\\");
    EXPECT_EQ(std::count(video.begin(), video.end(), "B:\\kept\\"), 1);
    EXPECT_EQ(video.size(), 2U);
    locator->Release();
    EXPECT_FALSE(LocationsChanged());
    EXPECT_TRUE(FilesLeft().empty());

    EXPECT_EQ(LoadedAfresh("Video"), (Locations{"A:\\stored\\", "B:\\kept\\"}));
    EXPECT_EQ(LoadedAfresh(""), (Locations{"C:\\default\\"}));
    EXPECT_EQ(LoadedAfresh("Audio"), (Locations{"D:\\songs\\"}));
}

TEST_F(KeptAdditionsTest, AnUnsoundFileIsLeftUnreadAndTheRestIsLoadedAndMerged)
{
    {
        ILocateMedia *locator = CreateLocator();
        EXPECT_EQ(locator->AddLocation(Wide("A:\\stored\\").c_str(), Wide("Video").c_str()), S_OK);
        locator->Release();
    }
    const std::string sound = FormatKeptAdditions({{"Video", "B:\\kept\\"}});
    const std::string sound2 = FormatKeptAdditions({{"Video", "X:\\truncated\\"}});
    Leave("whole", sound);
    std::vector<std::string> unsound = {Leave("truncated", sound2.substr(0, sound2.size() - 2))};
    // Larger than any process's additions: refused by its size, unread.
    {
        const std::string huge = Leave("huge", FormatKeptAdditions({{"Video", "Y:\\huge\\"}}));
        std::filesystem::resize_file(huge, kKeptAdditionsLimit + 1);
        unsound.push_back(huge);
    }
#ifndef _WIN32
    // One that others may write says what they want; a link leads where they want.
    const std::string open = Leave("writable-by-others", FormatKeptAdditions({{"Video", "Z:\\planted\\"}}));
    chmod(open.c_str(), 0666);
    unsound.push_back(open);
    const std::string target = Leave("target-of-a-link", "");
    std::filesystem::remove(target);
    std::ofstream(m_folder + "elsewhere", std::ios::binary) << FormatKeptAdditions({{"Video", "L:\\linked\\"}});
    chmod((m_folder + "elsewhere").c_str(), 0600);
    ASSERT_EQ(symlink((m_folder + "elsewhere").c_str(), target.c_str()), 0);
    unsound.push_back(target);
#endif

    EXPECT_EQ(LoadedAfresh("Video"), (Locations{"A:\\stored\\", "B:\\kept\\"}));
    std::vector<std::string> left = FilesLeft();
    std::vector<std::string> expected;
    for (const std::string &path : unsound)
        expected.push_back(std::filesystem::path(path).filename().string());
    std::sort(left.begin(), left.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected) << "the sound file was merged and removed, the unsound ones left";
    EXPECT_EQ(LoadedAfresh("Video"), (Locations{"A:\\stored\\", "B:\\kept\\"}));
}

// A process killed while it wrote its file leaves the new file beside it, which no load
// merges: a later load removes it once no writer holds it, but an empty one only when it
// is old enough that its writer cannot have made it a moment ago.
TEST_F(KeptAdditionsTest, ALoadRemovesTheNewFileThatAKilledWriterLeftAndNoLiveWritersOne)
{
    const std::string bytes = FormatKeptAdditions({{"Video", "K:\\killed\\"}});
    const auto age = [this](const std::string &name, std::chrono::hours hours) {
        std::filesystem::last_write_time(m_folder + name, std::filesystem::last_write_time(m_folder + name) - hours);
    };
    const struct {
        const char *name;
        std::string bytes;
        std::chrono::hours age;
        bool held, removed;
    } cases[] = {
        {".new-1-100.kept-additions-1", bytes.substr(0, 20), std::chrono::hours(0), false, true},
        {".new-2-100.kept-additions-2", bytes, std::chrono::hours(0), true, false},
        {".new-3-100.kept-additions-3", "", std::chrono::hours(0), false, false},
        {".new-4-100.kept-additions-4", "", std::chrono::hours(2), false, true},
        {".new-5-100.kept-additions-5", bytes, std::chrono::hours(48), true, false},
    };
    std::vector<HeldFile> held;
    for (const auto &row : cases) {
        std::ofstream(m_folder + row.name, std::ios::binary) << row.bytes;
        age(row.name, row.age);
        if (row.held)
            held.emplace_back(m_folder + row.name);
    }
    EXPECT_EQ(LoadedAfresh("Video"), Locations{});
    for (const auto &row : cases)
        EXPECT_EQ(std::filesystem::exists(m_folder + row.name), !row.removed) << row.name;

    // A file that this process writes is in place, and no new file is left beside it.
    held.clear();
    ASSERT_EQ(ReplacePrivateFile(m_folder + "written", bytes), ERROR_SUCCESS);
    PrivateFileIdentity identity;
    std::string read;
    EXPECT_EQ(ReadPrivateFile(m_folder + "written", kKeptAdditionsLimit, read, identity), ERROR_SUCCESS);
    EXPECT_EQ(read, bytes);
    for (const std::string &name : ListFilesNamed(m_folder, ".new-"))
        EXPECT_EQ(name.find("written"), std::string::npos) << name;
    // The folder is listed alike with its separator and without it.
    const std::vector<std::string> written{"written"};
    EXPECT_EQ(ListFilesNamed(m_folder, "written"), written);
    EXPECT_EQ(ListFilesNamed(m_folder.substr(0, m_folder.size() - 1), "written"), written);
}

// A save that the registry refuses for what it holds keeps nothing for later: a file whose
// additions were among it is set aside, so that no later process's save fails with it.
TEST_F(KeptAdditionsTest, AFileWhoseAdditionsTheRegistryRefusesIsSetAside)
{
    Sandbox().AddKeyRefusingNewSubkeys(HKEY_CURRENT_USER, std::string(kLocationsKey));
    Leave("refused", FormatKeptAdditions({{"Video", "R:\\refused\\"}, {"", "C:\\fine\\"}}));
    ILocateMedia *locator = CreateLocator();
    EXPECT_EQ(StoredLocations("Video"), (Locations{"R:\\refused\\"}));
    EXPECT_EQ(locator->AddLocation(Wide("M:\\mine\\").c_str(), Wide("").c_str()), S_OK);
    locator->Release();
    EXPECT_TRUE(LocationsChanged()) << "the Video key cannot be made";
    EXPECT_TRUE(FilesLeft().empty());
    EXPECT_TRUE(std::filesystem::exists(m_folder + std::string(kRefusedAdditionsPrefix) + "refused"));

    // The process ends with its store unsaved, as it did before; the next one saves.
    {
        SharedStateLock shared;
        g_locationStore.ReleaseLocations();
    }
    SetLocationsChanged(false);
    locator = CreateLocator();
    EXPECT_FALSE(StoreHasCategory("Video"));
    EXPECT_EQ(locator->AddLocation(Wide("N:\\next\\").c_str(), Wide("").c_str()), S_OK);
    locator->Release();
    EXPECT_FALSE(LocationsChanged());
    // On Windows the failed save's writes before the refusal stand, each on its own.
    const Locations defaults = LoadedAfresh("");
    ASSERT_FALSE(defaults.empty());
    EXPECT_EQ(defaults.back(), "N:\\next\\");
    EXPECT_EQ(defaults.size(), kWindowsBuild ? 3U : 1U);
}

} // namespace
