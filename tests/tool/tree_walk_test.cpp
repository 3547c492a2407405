// The walk that a relink's search makes: however many threads read ahead of it, it takes
// every file once, in the order of a walk that reads one folder after another.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/temp_tree.h"
#include "tools/host/tree_walk.h"

namespace fs = std::filesystem;

namespace {

constexpr char kSeparator = static_cast<char>(fs::path::preferred_separator);

// The walk read one folder after another, as the system lists each: its files, then each
// folder inside it in turn; a link to a file is a file, a link to a folder is not entered.
void WalkInTurn(const std::string &folder, std::vector<std::string> &files, size_t &folders)
{
    std::vector<std::string> inner;
    for (const fs::directory_entry &entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file())
            files.push_back(folder + name);
        else if (entry.is_directory() && !entry.is_symlink())
            inner.push_back(folder + name + kSeparator);
    }
    ++folders;
    for (const std::string &path : inner)
        WalkInTurn(path, files, folders);
}

#ifndef _WIN32
size_t OpenDescriptors()
{
    return static_cast<size_t>(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}
#endif

// A library's shape, with what a walk must not be led by: a chain of folders deeper than
// the walk keeps open, empty folders, and (on Linux) links to a file, to a folder above and
// to nothing.
// A chain of folders deeper on Linux than the walk keeps open; on Windows as deep as its
// path limit lets the test's own listing go.
#ifdef _WIN32
constexpr int kLevels = 50;
constexpr size_t kLinks = 0;
#else
constexpr int kLevels = 300;
constexpr size_t kLinks = 1; // to a file
#endif

struct WalkedLibrary {
    TempTree tree;
    std::string top;

    WalkedLibrary()
    {
        for (int artist = 0; artist < 30; ++artist)
            for (int album = 0; album < 6; ++album)
                for (int track = 1; track <= 4; ++track)
                    tree.File("Music/Artist " + std::to_string(artist) + "/Album " + std::to_string(album) + "/Track " +
                              std::to_string(track) + ".flac");
        std::string deep = "Music/Deep";
        for (int level = 0; level < kLevels; ++level) {
            deep += "/" + std::to_string(level);
            if (level % 50 == 0)
                tree.File(deep + "/at " + std::to_string(level) + ".flac");
        }
        tree.File(deep + "/bottom.flac");
        tree.Directory("Music/Empty/Emptier");
#ifndef _WIN32
        fs::create_symlink(tree.Path("Music/Artist 1/Album 1/Track 1.flac"), tree.Path("Music/linked.flac"));
        fs::create_directory_symlink(tree.Path("Music"), tree.Path("Music/Artist 2/up"));
        fs::create_symlink(tree.Path("nothing"), tree.Path("Music/dangling.flac"));
#endif
        top = tree.Directory("Music");
    }
};

} // namespace

TEST(TreeWalkTest, TakesEveryFileOnceInTheOrderOfAWalkFolderByFolder)
{
    const WalkedLibrary library;
    std::vector<std::string> expected;
    size_t folders = 0;
    WalkInTurn(library.top, expected, folders);
    ASSERT_EQ(expected.size(), 30u * 6 * 4 + (kLevels + 49) / 50 + 1 + kLinks);
#ifndef _WIN32
    const size_t descriptors = OpenDescriptors();
#endif
    // Each walk's readers race differently.
    for (int round = 0; round < 10; ++round) {
        std::vector<std::string> taken;
        size_t listed = 0;
        ListFilesUnder(
            library.top, [&](std::string path) { taken.push_back(std::move(path)); }, [&] { ++listed; });
        ASSERT_EQ(taken, expected) << "round " << round;
        EXPECT_EQ(listed, folders);
#ifndef _WIN32
        EXPECT_EQ(OpenDescriptors(), descriptors) << "a folder was left open";
#endif
    }
}

TEST(TreeWalkTest, AnExceptionOfWhatTakesTheFilesEndsTheWalkAndIsThrownOn)
{
    const WalkedLibrary library;
#ifndef _WIN32
    const size_t descriptors = OpenDescriptors();
#endif
    size_t taken = 0;
    EXPECT_THROW(ListFilesUnder(library.top,
                                [&](const std::string &) {
                                    if (++taken == 100)
                                        throw std::runtime_error("enough");
                                }),
                 std::runtime_error);
    EXPECT_EQ(taken, 100u);
#ifndef _WIN32
    EXPECT_EQ(OpenDescriptors(), descriptors) << "a folder was left open";
#endif
}

TEST(TreeWalkTest, AFolderThatCannotBeOpenedTakesNothing)
{
    const TempTree tree;
    size_t taken = 0;
    ListFilesUnder(tree.Path("absent") + kSeparator, [&](const std::string &) { ++taken; });
    EXPECT_EQ(taken, 0u);
}
