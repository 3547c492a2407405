// The existence tests of a run, made one after another from the folders that the tests
// before left open: every answer is the one that PathExists gives for the whole path.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_tree.h"
#include "tools/host/host_system.h"
#include "tools/host/path_probe.h"

namespace {

TEST(PathProbeTest, EachAnswerInTurnIsTheWholePathsAnswer)
{
    TempTree tree;
    tree.File("Music/A/Album/01.flac");
    tree.File("Music/A/Album/02.flac");
    tree.File("Music/B/Live/01.flac");
    std::string deep = "Deep";
    for (int i = 0; i < 100; ++i)
        deep += "/" + std::to_string(i);
    tree.File(deep + "/x.flac");
    std::vector<std::string> paths = {
        "Music/A/Album/01.flac",
        "Music/A/Album/03.flac", // beside a file that is there
        "Music/A/Album/",
        "Music/A/Album/01.flac/", // a file taken for a folder
        "Music/A/Album/01.flac/x",
        "Music/B/Live/01.flac", // another branch, then back to the first
        "Music/A/Album/02.flac",   "Music/A/",
        "Music/A/Gone/01.flac",    "Music/A/Album/02.flac",
        "Music//B///Live/01.flac", "Music/B/./Live/../Live/01.flac",
        deep + "/x.flac", // deeper than the folders kept open
        deep + "/y.flac",          deep + "/",
        "Music/B/Live/01.flac",    "",
    };
    std::vector<std::string> absolute;
    for (const std::string &path : paths)
        absolute.push_back(path.empty() ? tree.Path() + "/" : tree.Path() + "/" + path);
    absolute.push_back("/");
    absolute.push_back("");
#ifndef _WIN32
    std::filesystem::create_directory_symlink(tree.Path("Music/B"), tree.Path("Music/Linked"));
    std::filesystem::create_directory_symlink(tree.Path("Music/Nowhere"), tree.Path("Music/Dangling"));
    for (const char *linked :
         {"Music/Linked/Live/01.flac", "Music/Linked/", "Music/Dangling/01.flac", "Music/Dangling"})
        absolute.push_back(tree.Path(linked));
    // A relative path is the working directory's.
    const std::filesystem::path working = std::filesystem::current_path();
    std::filesystem::current_path(tree.Path("Music"));
    absolute.push_back("A/Album/01.flac");
    absolute.push_back("A/Album/04.flac");
#endif

    PathProbe probe;
    for (const std::string &path : absolute)
        EXPECT_EQ(probe.Exists(path), PathExists(path)) << path;
#ifndef _WIN32
    std::filesystem::current_path(working);
#endif
}

} // namespace
