// A path as its components: a path of Linux splits at '/' alone, since a Linux name may hold
// a '\'; a text that only Windows writes, and every path on Windows, at either separator.
#include <gtest/gtest.h>

#include "tools/host/path_components.h"

namespace {

constexpr FileNaming kLinux{kPosixPathSyntax, false};
constexpr FileNaming kWindows{kWindowsPathSyntax, true};

TEST(PathComponentsTest, AWrittenPathSplitsInTheSyntaxItWasWrittenIn)
{
    struct Case {
        const char *text;
        FileNaming naming;
        size_t leadingSeparators;
        std::vector<std::string_view> components;
    };
    const Case cases[] = {
        {"/m/AC\\DC/Back/x.flac", kLinux, 1, {"m", "AC\\DC", "Back", "x.flac"}},
        {"/m/AC\\DC/Back/x.flac", kWindows, 1, {"m", "AC", "DC", "Back", "x.flac"}},
        {"Music/AC\\DC/x.flac", kLinux, 0, {"Music", "AC\\DC", "x.flac"}},
        {"\\odd/x.flac", kLinux, 0, {"\\odd", "x.flac"}},
        {"\\odd/x.flac", kWindows, 1, {"odd", "x.flac"}},
        // What Windows alone writes reads as Windows wrote it on either system.
        {"D:\\Music\\Artist\\x.flac", kLinux, 0, {"D:", "Music", "Artist", "x.flac"}},
        {"D:/Music/AC\\DC.flac", kLinux, 0, {"D:", "Music", "AC", "DC.flac"}},
        {"\\\\server\\share/x.flac", kLinux, 2, {"server", "share", "x.flac"}},
        {"Music\\Artist\\x.flac", kLinux, 0, {"Music", "Artist", "x.flac"}},
        {"AC\\DC.flac", kLinux, 0, {"AC", "DC.flac"}},
        {"D:\\Music\\Artist\\x.flac", kWindows, 0, {"D:", "Music", "Artist", "x.flac"}},
        {"//m//a", kLinux, 2, {"m", "a"}},
        {"", kLinux, 0, {}},
    };
    for (const Case &c : cases) {
        const PathSyntax syntax = WrittenSyntax(c.text, c.naming);
        const SplitPath split = SplitComponents(c.text, syntax);
        EXPECT_EQ(split.leadingSeparators, c.leadingSeparators) << c.text;
        std::vector<std::string_view> components;
        for (const PathComponent &component : split.components)
            components.push_back(component.text);
        EXPECT_EQ(components, c.components) << c.text;
        EXPECT_EQ(LastComponent(c.text, syntax), c.components.empty() ? "" : c.components.back()) << c.text;
    }
}

TEST(PathComponentsTest, AnEntryAndAPathOfThisSystemAreComparedEachInItsOwnSyntax)
{
    // A Windows list's folders are Linux's folders of the same names; a Linux name that
    // holds a '\' is one name.
    EXPECT_EQ(CommonTrailingComponents("D:\\Music\\Artist\\x.flac", "/n/Music/Artist/x.flac", kLinux), 3u);
    EXPECT_EQ(CommonTrailingComponents("/o/AC\\DC/x.flac", "/n/AC\\DC/x.flac", kLinux), 2u);
    EXPECT_EQ(CommonTrailingComponents("/o/AC\\DC/x.flac", "/n/AC/DC/x.flac", kLinux), 1u);
    EXPECT_EQ(CommonTrailingComponents("E:/old/album/x.flac", "D:\\New\\Album\\X.FLAC", kWindows), 2u);
    // Windows ignored the case of the list's names; Linux tells it apart, unless the file
    // system at hand ignores it too.
    EXPECT_EQ(CommonTrailingComponents("d:\\music\\homogenic\\x.flac", "/n/Music/Homogenic/x.flac", kLinux), 3u);
    EXPECT_EQ(CommonTrailingComponents("/o/homogenic/x.flac", "/n/Homogenic/x.flac", kLinux), 1u);
    EXPECT_EQ(CommonTrailingComponents("/o/homogenic/x.flac", "/n/Homogenic/x.flac", {kPosixPathSyntax, true}), 2u);
}

} // namespace
