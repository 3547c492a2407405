// `korvane relink` on editors' projects: clips of one name told apart by the hash that the
// project keeps of their bytes, and many projects relinked in one run.
#include <filesystem>

#include "tests/tool/support/tool_test.h"
#include "tests/support/editor_hash.h"

namespace {

using namespace std::string_literals;

std::string Chain(const std::string &id, const std::string &resource, const std::string &more = "")
{
    return " <chain id=\"" + id + "\"><property name=\"resource\">" + resource +
           "</property><property name=\"mlt_service\">avformat</property>" + more + "</chain>\n";
}

// The status and the written location of each of the report's lines, in order.
std::vector<std::pair<std::string, std::string>> Statuses(const std::string &report)
{
    std::vector<std::pair<std::string, std::string>> statuses;
    for (const std::string &line : Lines(report)) {
        const size_t first = line.find('\t'), second = line.find('\t', first + 1), third = line.find('\t', second + 1);
        const size_t fourth = line.find('\t', third + 1);
        statuses.emplace_back(line.substr(first + 1, second - first - 1), line.substr(third + 1, fourth - third - 1));
    }
    return statuses;
}

class RelinkProjectTest : public ToolTest {};

TEST_F(RelinkProjectTest, ClipsOfOneNameAreToldApartByTheHashOfTheirBytes)
{
    // Two cameras' cards each hold a C0001.MP4, copied to folders named after the cards, not
    // after the days that the project knew them by: the folders cannot tell them apart.
    const std::string first = "first card's bytes", second = "second card's other bytes";
    WriteBytes(Tree().Path("new/Cards/A/C0001.MP4"), first);
    WriteBytes(Tree().Path("new/Cards/B/C0001.MP4"), second);
    const auto identity = [](const std::string &bytes) {
        return "<property name=\"kdenlive:file_size\">" + std::to_string(bytes.size()) +
               "</property><property name=\"kdenlive:file_hash\">" + EditorHashOf(bytes) + "</property>";
    };
    const std::string a = Tree().Path("new/Cards/A/C0001.MP4"), b = Tree().Path("new/Cards/B/C0001.MP4");
    // Each case's project in a folder of its own, which no tree that an earlier one taught
    // the run after it moves.
    int number = 0;
    const auto day = [&](int which) {
        return Tree().Path("old/" + std::to_string(number) + "/Day " + std::to_string(which) + "/C0001.MP4");
    };
    struct Case {
        const char *what;
        std::string said1, said2;                                  // what each clip's producer says of its bytes
        std::vector<std::pair<std::string, std::string>> statuses; // "": the old path
        int exitCode;
    };
    const Case cases[] = {
        {"each clip's size and hash", identity(first), identity(second), {{"found", a}, {"found", b}}, 0},
        {"another editor's hash alone, the first clip's only",
         "<property name=\"shotcut:hash\">" + EditorHashOf(first) + "</property>",
         "",
         {{"found", a}, {"uncertain", ""}},
         1},
        {"nothing", "", "", {{"uncertain", ""}, {"uncertain", ""}}, 1},
        {"bytes of neither file",
         identity("a third card's"),
         identity("nor these"),
         {{"uncertain", ""}, {"uncertain", ""}},
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ++number;
        const std::string project = Tree().Path("projects/edit.kdenlive");
        WriteBytes(project, "<?xml version='1.0' encoding='utf-8'?>\n<mlt producer=\"main_bin\">\n" +
                                Chain("1", day(1), c.said1) + Chain("2", day(2), c.said2) + "</mlt>\n");
        const ProgramRun run = Run({"relink", "--no-dialog", "--search", Tree().Path("new/Cards"), "--output",
                                    Tree().Path("projects/out.kdenlive"), "--report", Tree().Path("report"), project});
        EXPECT_EQ(run.exitCode, c.exitCode) << run.errorOutput;
        std::vector<std::pair<std::string, std::string>> expected = c.statuses;
        for (size_t i = 0; i < expected.size(); ++i)
            if (expected[i].second.empty())
                expected[i].second = day(static_cast<int>(i) + 1);
        EXPECT_EQ(Statuses(ReadBytes(Tree().Path("report"))), expected);
    }
}

TEST_F(RelinkProjectTest, TheEditorsStorageFolderFollowsAMovedTreeAndIsNeverSearchedFor)
{
    // The footage moves to a new disk, and a clip found there teaches the run the tree; the
    // folder where the editor keeps its proxies and previews goes along, or does not.
    struct Case {
        const char *what;
        bool folderMoves, folderStays, namesakeElsewhere;
        std::pair<std::string, std::string> status; // "": the old path
        int exitCode;
    };
    int number = 0;
    const auto at = [&](const std::string &path) { return Tree().Path("case" + std::to_string(number) + "/" + path); };
    const Case cases[] = {
        {"it moved with the tree", true, false, false, {"moved", "new/Footage/cache/1663318034767"}, 0},
        {"it is where it was", false, true, false, {"valid", ""}, 0},
        {"it did not go along, and a folder of its name elsewhere is not it", false, false, true, {"missing", ""}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ++number;
        const std::string folder = at("old/Footage/cache/1663318034767");
        WriteBytes(at("new/Footage/Day 1/a.mp4"), "a clip");
        if (c.folderMoves)
            std::filesystem::create_directories(at("new/Footage/cache/1663318034767/proxy"));
        if (c.folderStays)
            std::filesystem::create_directories(folder);
        if (c.namesakeElsewhere)
            std::filesystem::create_directories(at("new/Footage/Other/1663318034767"));
        WriteBytes(at("edit.kdenlive"),
                   "<mlt producer=\"main_bin\">\n" + Chain("1", at("old/Footage/Day 1/a.mp4")) +
                       " <playlist id=\"main_bin\"><property name=\"kdenlive:docproperties.storagefolder\">" + folder +
                       "</property></playlist>\n</mlt>\n");
        const ProgramRun run = Run({"relink", "--no-dialog", "--search", at("new/Footage"), "--output",
                                    at("out.kdenlive"), "--report", at("report"), at("edit.kdenlive")});
        EXPECT_EQ(run.exitCode, c.exitCode) << run.errorOutput;
        const std::string now = c.status.second.empty() ? folder : at(c.status.second);
        EXPECT_EQ(Statuses(ReadBytes(at("report"))),
                  (std::vector<std::pair<std::string, std::string>>{{"found", at("new/Footage/Day 1/a.mp4")},
                                                                    {c.status.first, now}}));
        EXPECT_NE(ReadBytes(at("out.kdenlive")).find(">" + now + "</property></playlist>"), std::string::npos);
    }
}

TEST_F(RelinkProjectTest, ManyClipsOfOneNameAreNarrowedByTheirSizesAndReadWithinABound)
{
    // A hundred cards' C0001.MP4, copied under a folder of cards as the project's was: more
    // than the folders judge. Each case in a folder of its own.
    struct Case {
        const char *what;
        size_t cards;
        std::uint64_t size; // of every card's file but where `distinctSizes` says
        bool distinctSizes; // each card's file of a size of its own
        bool hashAlone;     // the project keeps no size
        bool saysAFile;     // the project's hash is one card's file's
        const char *status;
    };
    const Case cases[] = {
        {"sizes of their own: only the one that fits is read", 100, 0, true, false, true, "found"},
        {"one size and a hash alone: every file is read, as they are small", 100, 40, false, true, true, "found"},
        {"one size and a hash of none: every file read, none is the clip", 30, 2 * 1000000 + 1, false, false, false,
         "uncertain"},
        {"one large size, past what is read for one entry: not all are read", 33, 2 * 1000000 + 1, false, false, false,
         "ambiguous"},
    };
    int number = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ++number;
        const auto at = [&](const std::string &path) {
            return Tree().Path("case" + std::to_string(number) + "/" + path);
        };
        const size_t clip = c.cards * 2 / 3;
        std::string clipBytes;
        for (size_t card = 0; card < c.cards; ++card) {
            // Bytes of its own at its start; a large file's rest is a hole.
            std::string bytes = "card " + std::to_string(card) + " ";
            const std::uint64_t size = c.distinctSizes ? bytes.size() + card : c.size;
            bytes.resize(static_cast<size_t>(std::min<std::uint64_t>(size, 1000)), '.');
            const std::string path = at("new/Cards/Card " + std::to_string(card) + "/C0001.MP4");
            WriteBytes(path, bytes);
            std::filesystem::resize_file(path, size);
            if (card == clip)
                clipBytes = bytes;
        }
        // The clip's bytes are whole in `clipBytes` where the project names them.
        ASSERT_TRUE(!c.saysAFile || clipBytes.size() < 1000);
        const std::string hash = c.saysAFile ? EditorHashOf(clipBytes) : EditorHashOf("no card's");
        const std::string said = c.hashAlone
                                     ? "<property name=\"shotcut:hash\">" + hash + "</property>"
                                     : "<property name=\"kdenlive:file_size\">" +
                                           std::to_string(c.distinctSizes ? clipBytes.size() : c.size) +
                                           "</property><property name=\"kdenlive:file_hash\">" + hash + "</property>";
        WriteBytes(at("edit.kdenlive"), "<mlt>\n" + Chain("1", at("old/Cards/Day 1/C0001.MP4"), said) + "</mlt>\n");
        const ProgramRun run = Run({"relink", "--no-dialog", "--search", at("new/Cards"), "--output",
                                    at("out.kdenlive"), "--report", at("report"), at("edit.kdenlive")});
        const std::vector<std::pair<std::string, std::string>> statuses = Statuses(ReadBytes(at("report")));
        ASSERT_EQ(statuses.size(), 1u) << run.errorOutput;
        EXPECT_EQ(statuses[0].first, c.status);
        if (std::string(c.status) == "found") {
            EXPECT_EQ(statuses[0].second, at("new/Cards/Card " + std::to_string(clip) + "/C0001.MP4"));
        }
    }
}

TEST_F(RelinkProjectTest, AClipThatItsFoldersOrAMovedTreeTakeAloneMustHaveItsSizeOrHash)
{
    // The footage moved to a new disk as it was, but some clips there are other files put
    // in their place under their names: a render, a re-encode. Each producer says the
    // clip's size and hash, or only its hash as the other editor does.
    const std::string mine = "the clip's own bytes", other = "another file's bytes, longer";
    const std::string sameLength = "the clip's own BYTES";
    ASSERT_EQ(sameLength.size(), mine.size());
    struct Case {
        const char *what;
        std::string was, now; // under the old disk, and under the new one
        std::string bytes;    // what the file there holds
        bool hashAlone;
        const char *status; // found or moved: where it is now; else where it was
    };
    const Case cases[] = {
        {"the searched folder's only file of its name, of another size", "Footage/Day 1/b.mp4", "Footage/Day 1/b.mp4",
         other, false, "uncertain"},
        {"the searched folder's only file of its name, of the clip's size; it teaches the tree", "Footage/Day 1/a.mp4",
         "Footage/Day 1/a.mp4", mine, false, "found"},
        {"where the tree puts it, of another size", "Footage/Day 2/c.mp4", "Footage/Day 2/c.mp4", other, false,
         "uncertain"},
        {"where the tree puts it, of the clip's size", "Footage/Day 2/d.mp4", "Footage/Day 2/d.mp4", mine, false,
         "moved"},
        {"where the tree puts it, of the clip's size and another hash: only the size is looked at",
         "Footage/Day 2/e.mp4", "Footage/Day 2/e.mp4", sameLength, false, "moved"},
        {"where the tree puts it, of another hash, where the project keeps no size", "Footage/Day 2/f.mp4",
         "Footage/Day 2/f.mp4", sameLength, true, "uncertain"},
        {"where the tree puts it, of the clip's hash, where the project keeps no size", "Footage/Day 2/g.mp4",
         "Footage/Day 2/g.mp4", mine, true, "moved"},
        {"the component's answer in a folder of its name, of another size", "Other/Day 3/h.mp4", "Footage/Day 3/h.mp4",
         other, false, "uncertain"},
        {"the component's answer in a folder of its name, of the clip's size", "Other/Day 3/i.mp4",
         "Footage/Day 3/i.mp4", mine, false, "found"},
    };
    std::string producers;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        WriteBytes(Tree().Path("new/" + c.now), c.bytes);
        const std::string hash = EditorHashOf(mine);
        const std::string said = c.hashAlone
                                     ? "<property name=\"shotcut:hash\">" + hash + "</property>"
                                     : "<property name=\"kdenlive:file_size\">" + std::to_string(mine.size()) +
                                           "</property><property name=\"kdenlive:file_hash\">" + hash + "</property>";
        producers += Chain(std::to_string(i), Tree().Path("old/" + c.was), said);
    }
    const std::string project = Tree().Path("projects/edit.kdenlive");
    WriteBytes(project, "<mlt>\n" + producers + "</mlt>\n");
    const ProgramRun added = Run({"add-location", Tree().Path("new/Footage/Day 3")});
    ASSERT_EQ(added.exitCode, 0) << added.errorOutput;
    // Not even a user who trusts names gets another file's bytes.
    const ProgramRun run =
        Run({"relink", "--no-dialog", "--trust-names", "--search", Tree().Path("new/Footage/Day 1"), "--output",
             Tree().Path("projects/out.kdenlive"), "--report", Tree().Path("report"), project});
    EXPECT_EQ(run.exitCode, 1) << run.errorOutput;
    const std::vector<std::pair<std::string, std::string>> statuses = Statuses(ReadBytes(Tree().Path("report")));
    ASSERT_EQ(statuses.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        const bool taken = std::string(c.status) == "found" || std::string(c.status) == "moved";
        EXPECT_EQ(statuses[i], std::pair(std::string(c.status), Tree().Path(taken ? "new/" + c.now : "old/" + c.was)))
            << c.what;
    }
}

TEST_F(RelinkProjectTest, ManyProjectsAreRelinkedInOneRunAndADryRunWritesNone)
{
    // The footage moved to a new disk as it was; the second project's clip is where the
    // tree learned from the first one's puts it, and neither names the search's folder.
    for (const char *clip : {"Day 1/a.mp4", "Day 2/b.mp4"})
        WriteBytes(Tree().Path("new/Footage/"s + clip), clip);
    const std::string one = Tree().Path("projects/one.kdenlive"), two = Tree().Path("projects/two.mlt"),
                      three = Tree().Path("projects/three.mlt");
    const auto project = [](const std::string &root, const std::string &resource) {
        return "<mlt" + (root.empty() ? "" : " root=\"" + root + "\"") + ">\n" + Chain("1", resource) +
               " <producer id=\"c\"><property name=\"resource\">color:red</property></producer>\n</mlt>\n";
    };
    // The second's root is the projects' folder, which is still there; the third's is gone
    // with the old disk, and a path relative to it would open nothing.
    const std::string oneBytes = project("", Tree().Path("old/Footage/Day 1/a.mp4"));
    const std::string twoBytes = project(Tree().Path("projects"), "../old/Footage/Day 2/b.mp4");
    const std::string threeBytes = project(Tree().Path("old/Footage"), "Day 1/a.mp4");
    for (const auto &[file, bytes] : {std::pair{one, oneBytes}, {two, twoBytes}, {three, threeBytes}})
        WriteBytes(file, bytes);
    const std::vector<std::string> arguments = {
        "relink", "--no-dialog", "--in-place", "--search", Tree().Path("new/Footage/Day 1"), one, two, three};
    std::vector<std::string> dry = arguments;
    dry.insert(dry.begin() + 1, "--dry-run");
    const ProgramRun dryRun = Run(dry);
    EXPECT_EQ(dryRun.exitCode, 0) << dryRun.errorOutput;
    EXPECT_EQ(ReadBytes(one), oneBytes);
    EXPECT_EQ(ReadBytes(two), twoBytes);
    EXPECT_EQ(ReadBytes(three), threeBytes);

    const ProgramRun run = Run(arguments);
    EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
    EXPECT_EQ(ReadBytes(one), project("", Tree().Path("new/Footage/Day 1/a.mp4")));
    // Relative to the project's root it was, and stays, with the separator it was written with.
    EXPECT_EQ(ReadBytes(two), project(Tree().Path("projects"), "../new/Footage/Day 2/b.mp4"));
    EXPECT_EQ(ReadBytes(three), project(Tree().Path("old/Footage"), Tree().Path("new/Footage/Day 1/a.mp4")));
}

} // namespace
