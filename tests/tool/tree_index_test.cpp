// Choosing among same-named files under the searched folders.
#include <gtest/gtest.h>

#include <set>
#include <vector>
#include <string>

#include "tools/relink/tree_index.h"

namespace {

constexpr FileNaming kLinux{kPosixPathSyntax, false};
constexpr FileNaming kWindows{kWindowsPathSyntax, true};

// An index of files that exist only in it, and what their folders say, under the one
// searched folder `searched`: a folder exists when some file of the index is in it.
class JudgedIndex {
public:
    JudgedIndex(FileNaming naming, const std::string &searched)
        : m_naming(naming),
          index(naming),
          m_evidence({searched}, [this](std::string_view folder) { return m_folders.count(std::string(folder)) > 0; })
    {
    }

    void Add(const std::string &path)
    {
        index.Add(path);
        for (size_t end = path.size();
             (end = path.find_last_of(m_naming.syntax.separators, end - 1)) > 0 && end != std::string::npos;)
            m_folders.insert(path.substr(0, end));
    }

    SearchChoice Choose(std::string_view missing)
    {
        return index.Choose(missing, [&](std::string_view candidate) {
            return m_evidence.Judge(DirectoryPart(missing, WrittenSyntax(missing, m_naming)),
                                    DirectoryPart(candidate, m_naming.syntax), m_naming);
        });
    }

private:
    FileNaming m_naming;

public:
    TreeIndex index;

private:
    std::set<std::string> m_folders;
    FolderEvidence m_evidence;
};

TEST(TreeIndexTest, TheFileSharingTheMostOfThePathIsTakenOnlyWhenNoOtherSharesAsMuch)
{
    JudgedIndex index(kLinux, "/n");
    for (const char *path : {"/n/A/Album 1/Track 09.flac", "/n/A/Album 2/Track 09.flac", "/n/B/Album 3/Track 09.flac",
                             "/n/E/Album 5 (2020)/CD1/Track 01.flac", "/n/E/Album 6 (2020)/CD1/Track 01.flac",
                             "/n/Compilations/Unique.flac"})
        index.Add(path);

    using Kind = SearchChoice::Kind;
    struct Case {
        const char *missing;
        Kind kind;
        const char *chosen;
        size_t candidates;
    };
    const Case cases[] = {
        {"/o/A/Album 2/Track 09.flac", Kind::Chosen, "/n/A/Album 2/Track 09.flac", 0},
        {"/o/Renamed/Album 3/Track 09.flac", Kind::Chosen, "/n/B/Album 3/Track 09.flac", 0},
        // Another album of the name: all three share the name alone, and neither of its
        // artist's albums resembles it.
        {"/o/A/Album 4/Track 09.flac", Kind::Uncertain, "", 3},
        // Two renamed albums whose discs share "CD1/Track 01.flac": one resembles it.
        {"/o/E/Album 5/CD1/Track 01.flac", Kind::Chosen, "/n/E/Album 5 (2020)/CD1/Track 01.flac", 0},
        {"/o/E/Album 7/CD1/Track 01.flac", Kind::Ambiguous, "", 2},
        // Unique under the searched folders: its name is enough.
        {"/o/D/Singles/Unique.flac", Kind::Chosen, "/n/Compilations/Unique.flac", 0},
        {"/o/D/Singles/unique.flac", Kind::NoCandidate, "", 0}, // letter case counts here
        // but not for a list written on Windows, whose system ignored it.
        {"d:\\o\\d\\singles\\unique.flac", Kind::Chosen, "/n/Compilations/Unique.flac", 0},
        {"D:\\o\\a\\album 2\\track 09.flac", Kind::Chosen, "/n/A/Album 2/Track 09.flac", 0},
        {"/o/D/Singles/", Kind::NoCandidate, "", 0},
    };
    for (const Case &c : cases) {
        const SearchChoice choice = index.Choose(c.missing);
        EXPECT_EQ(choice.kind, c.kind) << c.missing;
        EXPECT_EQ(choice.chosen, c.chosen) << c.missing;
        EXPECT_EQ(choice.candidates.size(), c.candidates) << c.missing;
    }
}

TEST(TreeIndexTest, OnWindowsNamesMatchWhateverTheirCase)
{
    JudgedIndex index(kWindows, "D:\\New");
    index.Add("D:\\New\\Album\\TRACK.FLAC");
    EXPECT_EQ(index.Choose("E:/old/album/track.flac").chosen, "D:\\New\\Album\\TRACK.FLAC");
    // So do they on Linux, on a file system found to ignore case or said to (--ignore-case).
    JudgedIndex share({kPosixPathSyntax, true}, "/share");
    share.Add("/share/Homogenic/Hunter.flac");
    share.Add("/share/Post/Hunter.flac");
    EXPECT_EQ(share.Choose("/old/homogenic/hunter.flac").chosen, "/share/Homogenic/Hunter.flac");
}

// Most runs compare names only as they are spelled: the walk's files are put into the
// groups of their folded names only when an entry first compares them whatever their
// case, and then in the walk's order, as the candidates are listed.
TEST(TreeIndexTest, FilesAreSortedByTheirFoldedNamesOnlyWhenAnEntryAsks)
{
    JudgedIndex index(kLinux, "/n");
    for (const char *path : {"/n/A/Song.flac", "/n/B/SONG.FLAC", "/n/C/Song.flac", "/n/D/Other.flac"})
        index.Add(path);
    EXPECT_EQ(index.Choose("/o/Z/Song.flac").candidates,
              (std::vector<std::string>{"/n/A/Song.flac", "/n/C/Song.flac"}));
    EXPECT_EQ(index.index.FilesFolded(), 0U);

    EXPECT_EQ(index.Choose("C:\\o\\Z\\song.flac").candidates,
              (std::vector<std::string>{"/n/A/Song.flac", "/n/B/SONG.FLAC", "/n/C/Song.flac"}));
    EXPECT_EQ(index.index.FilesFolded(), 4U);
    index.Add("/n/E/song.flac");
    EXPECT_EQ(index.Choose("C:\\o\\Z\\SONG.flac").candidates.size(), 4U);
    EXPECT_EQ(index.index.FilesFolded(), 5U) << "each file is folded once";
}

TEST(TreeIndexTest, AFileIsSpelledAsTheWalkFoundItOnlyWhenOneFitsInAnyCase)
{
    TreeIndex index(kLinux);
    for (const char *path : {"/n/Music/Homogenic/Joga.flac", "/n/Music/Post/Army.flac", "/n/music/post/army.flac"})
        index.Add(path);
    EXPECT_EQ(index.SpelledIgnoringCase("/n/music/homogenic/joga.flac"), "/n/Music/Homogenic/Joga.flac");
    EXPECT_EQ(index.SpelledIgnoringCase("/n/MUSIC/POST/ARMY.FLAC"), std::nullopt); // two fit
    EXPECT_EQ(index.SpelledIgnoringCase("/n/Music/Homogenic/Hunter.flac"), std::nullopt);
}

// Thousands of albums name their tracks alike, and some their discs too: choosing for
// one entry of each album looks at each file once for each folder that it has to be told
// apart by, not once for each entry.
TEST(TreeIndexTest, ChoosingForEveryAlbumLooksAtEachFileAFewTimesInAll)
{
    constexpr int kAlbums = 2000, kTracks = 10;
    for (const char *disc : {"/", "/CD1/"}) {
        JudgedIndex index(kLinux, "/n");
        for (int album = 0; album < kAlbums; ++album)
            for (int track = 0; track < kTracks; ++track)
                index.Add("/n/Artist " + std::to_string(album / 10) + "/Album " + std::to_string(album) + disc +
                          "Track " + std::to_string(track) + ".flac");
        for (int album = 0; album < kAlbums; ++album) {
            const std::string folder = "/Album " + std::to_string(album) + disc;
            const SearchChoice choice = index.Choose("/o/Renamed" + folder + "Track 3.flac");
            ASSERT_EQ(choice.kind, SearchChoice::Kind::Chosen) << folder;
            EXPECT_EQ(choice.chosen, "/n/Artist " + std::to_string(album / 10) + folder + "Track 3.flac");
        }
        // One look for the disc's folder (when there is one) and one for the album's, for
        // each file of the name asked for.
        const size_t folders = std::string_view(disc).size() > 1 ? 2 : 1;
        EXPECT_EQ(index.index.FilesSorted(), folders * kAlbums) << disc;
    }
}

} // namespace
