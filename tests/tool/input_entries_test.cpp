// Splitting what `locate` reads into the paths to resolve and the lines that pass.
#include <gtest/gtest.h>

#include "tools/playlist/input_entries.h"

namespace {

using namespace std::string_literals;

std::vector<std::string> Texts(const std::vector<InputEntry> &entries)
{
    std::vector<std::string> texts;
    for (const InputEntry &entry : entries)
        texts.push_back((entry.passThrough ? "pass:" : "path:") + entry.text);
    return texts;
}

TEST(InputEntriesTest, LinesOfAListOrPlaylist)
{
    struct Case {
        std::string input;
        std::vector<std::string> entries;
    };
    const Case cases[] = {
        {"/a.wav\n/b.wav\n", {"path:/a.wav", "path:/b.wav"}},
        {"/a.wav\r\n/b.wav\r\n", {"path:/a.wav", "path:/b.wav"}},
        {"/a.wav\n/b.wav", {"path:/a.wav", "path:/b.wav"}}, // the last line without its end
        {"/a.wav\r\n/b.wav\r", {"path:/a.wav", "path:/b.wav"}},
        {"\n\r\n  \t\n/a.wav\n\n", {"path:/a.wav"}}, // blank lines
        {"", {}},
        // A playlist's '#' lines pass as they are, a CR within a line stays.
        {"#EXTM3U\r\n#EXTINF:12,Take 1\r\n/a.wav\r\n", {"pass:#EXTM3U", "pass:#EXTINF:12,Take 1", "path:/a.wav"}},
        {"/odd\rname.wav\n", {"path:/odd\rname.wav"}},
        // Blanks that belong to a name are kept.
        {" /a.wav \n", {"path: /a.wav "}},
        {"\xEF\xBB\xBF#EXTM3U\n/\xC3\xA9t\xC3\xA9.wav\n", {"pass:#EXTM3U", "path:/\xC3\xA9t\xC3\xA9.wav"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Texts(SplitInputLines(c.input)), c.entries) << testing::PrintToString(c.input);
}

TEST(InputEntriesTest, NulSeparatedRecordsAreAllPaths)
{
    const std::string input = "/a\nb.wav\0#c.wav\0\0/d.wav"s;
    EXPECT_EQ(Texts(SplitInputRecords(input)),
              (std::vector<std::string>{"path:/a\nb.wav", "path:#c.wav", "path:/d.wav"}));
    EXPECT_EQ(Texts(SplitInputRecords("/a.wav\0"s)), std::vector<std::string>{"path:/a.wav"});
}

} // namespace
