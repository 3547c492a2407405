// The paths of a run, kept as places of 8 bytes in the texts that hold them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/relink/path_list.h"

#include "tests/support/allocated_bytes.h"

namespace {

// Each kind of path comes back as it was given: a view of the list's text stays one, a view
// of a holder of its own too, and any other (a path of 64 KiB or more among them) is copied.
TEST(PathListTest, EachPathComesBackAsGivenAndAViewOfATextStaysOne)
{
    const std::string text = "/m/one.flac\nfile:///m/two.flac\n";
    const std::string holder = "file:///m/decoded & named.flac";
    const std::string made = "/m/made absolute.flac";
    const std::string longPath = "/" + std::string(70000, 'x');
    PathList list;
    list.Within(text);
    list.Add(std::string_view(text).substr(0, 11));
    list.Add(std::string_view(text).substr(19, 11));
    list.Add(std::string_view(holder).substr(7), holder);
    list.Add(made);
    list.Add({});
    list.Add(longPath);
    const std::vector<std::string> expected = {"/m/one.flac", "/m/two.flac", "/m/decoded & named.flac", made, "",
                                               longPath};
    ASSERT_EQ(list.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(list[i], expected[i]) << i;
    EXPECT_EQ(list[1].data(), text.data() + 19);
    EXPECT_EQ(list[2].data(), holder.data() + 7);
    EXPECT_NE(list[3].data(), made.data());

    // Another list takes some of each of two lists' paths as their places.
    PathList other;
    other.Within(text);
    other.Add(std::string_view(text).substr(0, 11));
    other.Add("/m/copied.flac");
    PathList both;
    for (const size_t i : {0, 3, 4, 5})
        both.AddFrom(list, i);
    for (const size_t i : {1, 0})
        both.AddFrom(other, i);
    const std::vector<std::string> joined = {"/m/one.flac", made, "", longPath, "/m/copied.flac", "/m/one.flac"};
    ASSERT_EQ(both.size(), joined.size());
    for (size_t i = 0; i < joined.size(); ++i)
        EXPECT_EQ(both[i], joined[i]) << i;
    EXPECT_EQ(both[3].data(), list[5].data());

    // Copies past one block's room go on in the next, and those before stay where they are.
    PathList copies;
    std::vector<std::string> copied;
    for (char name = 'a'; name <= 'z'; ++name)
        copied.push_back("/" + std::string(60000, name));
    for (const std::string &path : copied)
        copies.Add(path);
    for (size_t i = 0; i < copied.size(); ++i)
        EXPECT_EQ(copies[i], copied[i]) << i;
}

// A list of millions holds its paths through the run: a path that its text holds costs 8
// bytes.
TEST(PathListTest, APathOfItsTextCostsEightBytes)
{
    constexpr size_t kPaths = 20000;
    std::string text;
    for (size_t i = 0; i < kPaths; ++i)
        text += "/srv/Music/Artist " + std::to_string(i) + "/Track.flac\n";
    const size_t heldBefore = HeldBytes();
    PathList list;
    list.Reserve(kPaths);
    list.Within(text);
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find('\n', start);
        list.Add(std::string_view(text).substr(start, end - start));
        start = end + 1;
    }
    ASSERT_EQ(list.size(), kPaths);
    EXPECT_LE(static_cast<double>(HeldBytes() - heldBefore) / kPaths, 8.1);
}

} // namespace
