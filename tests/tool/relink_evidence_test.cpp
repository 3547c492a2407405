// No wrong link, whatever the library's shape: libraries whose artists share album and
// track names, reorganised as users reorganise them, relinked in either order, with moved
// trees followed or not, and with a wrong moved tree remembered from an earlier run. Each
// entry comes back as its own file or not at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/registry_sandbox.h"
#include "tests/support/tagged_media.h"
#include "tests/tool/support/relink_scene.h"

namespace {

// One playlist entry and what the run must make of it. With a target it must resolve to exactly
// that file; with a null target it must stay unresolved and keep its old path. onlyByAMove weakens
// the first rule just for the runs that follow no moves: there the entry may stay unresolved, but
// if it does resolve, the target is still the one path accepted.
struct Entry {
    const char *old;    // under old/Music
    const char *target; // under new/Music: its file; none when nothing tells which it is
    // Only a tree that the run learns from another entry tells which file is its own:
    // without moves followed it stays unresolved.
    bool onlyByAMove = false;
};

// A reorganised tree together with the entries that are relinked against it in one run. The
// entries belong together, since what one of them teaches about a moved tree may settle or mislead
// the next.
struct Library {
    // Shown in the failure trace, so it should say what is special about the library's shape.
    const char *name;
    std::vector<const char *> files; // under new/Music
    // Listed in forward order; the test also runs them reversed, so an expectation here must hold
    // whichever entry the run meets first.
    std::vector<Entry> entries;
    // A tree that an earlier, wrong run learned: under old/Music and new/Music.
    std::optional<std::pair<const char *, const char *>> wrongMove;
};

// Each wrongMove here leads to a file that really exists. In the first library, Artist X to Artist
// Y turns Artist X/Greatest Hits/Track 01.flac into Artist Y/Greatest Hits/Track 01.flac, which is
// on disk but another artist's. A new wrong move should do the same, or it tempts the run with
// nothing. The two libraries about a compilations folder differ in whether Various is still there:
// with Various/Now 44 present the entries must stay unresolved, without it they must follow to
// Compilations.
const Library kLibraries[] = {
    {"an album renamed beside another artist's album of its old name",
     {"Artist X/2019 - Greatest Hits/Track 01.flac", "Artist X/2019 - Greatest Hits/Track 02.flac",
      "Artist X/Live/Track 01.flac", "Artist Y/Greatest Hits/Track 01.flac", "Artist Y/Greatest Hits/Track 02.flac",
      "Artist Y/Live/Track 01.flac"},
     {{"Artist X/Greatest Hits/Track 01.flac", "Artist X/2019 - Greatest Hits/Track 01.flac"},
      {"Artist X/Greatest Hits/Track 02.flac", "Artist X/2019 - Greatest Hits/Track 02.flac"},
      {"Artist X/Live/Track 01.flac", "Artist X/Live/Track 01.flac"}},
     std::pair{"Artist X", "Artist Y"}},
    {"an album regrouped into a compilations folder while its artist's folder stays",
     {"Various/Now 44/01 - Song.flac", "Compilations/Now 45/01 - Song.flac", "Compilations/Now 45/02 - Other.flac"},
     {{"Various/Now 45/01 - Song.flac", nullptr}, {"Various/Now 45/02 - Other.flac", nullptr}},
     std::pair{"Various", "Compilations"}},
    {"an album regrouped into a compilations folder, its old folder gone",
     {"Compilations/Now 45/01 - Song.flac", "Compilations/Now 45/02 - Other.flac", "Band/Now 45/01 - Song.flac"},
     {{"Various/Now 45/01 - Song.flac", "Compilations/Now 45/01 - Song.flac", true},
      {"Various/Now 45/02 - Other.flac", "Compilations/Now 45/02 - Other.flac"}},
     std::nullopt},
    {"the same album and track names under several artists, one artist renamed",
     {"P/Best Of (Deluxe)/Track 01.flac", "Q/Best Of/Track 01.flac", "R/Best Of/Track 01.flac",
      "S & Band/Best Of/Track 01.flac"},
     {{"P/Best Of/Track 01.flac", "P/Best Of (Deluxe)/Track 01.flac"},
      {"S/Best Of/Track 01.flac", "S & Band/Best Of/Track 01.flac"}},
     std::pair{"P", "Q"}},
    {"an artist renamed recognisably, another artist's album of the same name beside it",
     {"Night Velvet (remastered)/2019 - Dream Red/Track 02.flac", "Silver Summer/Dream Red/Track 02.flac"},
     {{"Night Velvet/Dream Red/Track 02.flac", nullptr}},
     std::pair{"Night Velvet", "Silver Summer"}},
    {"an artist renamed recognisably beside another artist whose name has its words in another order",
     {"Ocean Iron/Remixes/Track 01.flac", "Ocean Iron/Remixes/Track 02.flac",
      "Iron Ocean (remastered)/Remixes/xTrack 01.flac", "Iron Ocean (remastered)/Remixes/Track 02.flac"},
     {{"Iron Ocean/Remixes/Track 01.flac", nullptr},
      {"Iron Ocean/Remixes/Track 02.flac", "Iron Ocean (remastered)/Remixes/Track 02.flac"}},
     std::pair{"Iron Ocean", "Ocean Iron"}},
    {"an artist renamed past recognition beside another artist's album of the same name",
     {"Unrelated/Hits/Track 01.flac", "Q/Hits/Track 01.flac"},
     {{"T/Hits/Track 01.flac", nullptr}},
     std::nullopt},
};

using RelinkEvidenceTest = RegistrySandboxTest;

// Runs each library through the combinations of entry order, moves followed or not, and a wrong
// move remembered or not: eight runs for a library with a wrongMove, four for one without. The
// expectations are the same in all of them, apart from the allowance that onlyByAMove makes.
TEST_F(RelinkEvidenceTest, NoEntryIsEverLinkedToAnotherFile)
{
    for (const Library &library : kLibraries) {
        // In the library whose old folder is gone, Now 45/01 - Song.flac also exists under Band
        // and can only be settled by the move learned from 02 - Other.flac. Forward order puts the
        // entry that needs the move before the one that teaches it, so both orders have to be
        // tried.
        for (const bool reversed : {false, true}) {
            for (const bool followMoves : {true, false}) {
                for (const bool wrongMoveRemembered : {false, true}) {
                    // Without a wrong move to remember, this pass would only repeat the one before
                    // it.
                    if (wrongMoveRemembered && !library.wrongMove)
                        continue;
                    SCOPED_TRACE(std::string(library.name) + (reversed ? ", reversed" : "") +
                                 (followMoves ? "" : ", moves not followed") +
                                 (wrongMoveRemembered ? ", a wrong move remembered" : ""));
                    // Declared in the innermost loop, so that each combination has settings,
                    // remembered moves and learned moves of its own and no result depends on the
                    // combination before.
                    Scene scene;
                    for (const char *file : library.files)
                        scene.Files({("new/Music/" + std::string(file)).c_str()});
                    scene.Search("new/Music");
                    // Remembered before the run, as if an earlier one had learned it. This happens
                    // with followMoves off as well, where the remembered tree must mislead no
                    // entry either.
                    if (wrongMoveRemembered)
                        scene.RememberMove("old/Music/" + std::string(library.wrongMove->first),
                                           "new/Music/" + std::string(library.wrongMove->second));
                    // Nobody is asked, so an entry that the evidence cannot settle has to come
                    // back unresolved instead of being answered by a user.
                    scene.settings.dialogs = false;
                    scene.settings.followMoves = followMoves;
                    // A copy, because the table is const and the reversal works in place.
                    std::vector<Entry> entries = library.entries;
                    if (reversed)
                        std::reverse(entries.begin(), entries.end());
                    // Built from the entries after any reversal, so that paths[i], entries[i] and
                    // outcomes[i] speak of the same entry in the checks below.
                    std::vector<std::string> paths;
                    for (const Entry &entry : entries)
                        paths.push_back("old/Music/" + std::string(entry.old));

                    const std::vector<RelinkOutcome> outcomes = scene.Run(paths);
                    // An ASSERT and not an EXPECT: the loop below indexes outcomes by the entries'
                    // count.
                    ASSERT_EQ(outcomes.size(), entries.size());
                    for (size_t i = 0; i < entries.size(); ++i) {
                        // The strict case: resolving to nothing is a failure here too, so that a
                        // run cannot pass by simply refusing every link.
                        if (entries[i].target && (followMoves || !entries[i].onlyByAMove)) {
                            EXPECT_TRUE(IsResolved(outcomes[i].resolution)) << entries[i].old;
                            EXPECT_EQ(outcomes[i].path, scene.Path("new/Music/" + std::string(entries[i].target)))
                                << entries[i].old;
                        } else if (entries[i].target) {
                            // An entry that needs a move, in a run that follows none. Either
                            // result passes, its own file or its old path left alone; what fails
                            // is a link to some other file, such as Band/Now 45/01 - Song.flac.
                            EXPECT_EQ(outcomes[i].path, IsResolved(outcomes[i].resolution)
                                                            ? scene.Path("new/Music/" + std::string(entries[i].target))
                                                            : scene.Path(paths[i]))
                                << entries[i].old;
                        } else {
                            // Nothing tells which file is the entry's, so a resolved outcome is
                            // wrong whatever it names, and the path must come back unchanged.
                            EXPECT_FALSE(IsResolved(outcomes[i].resolution)) << entries[i].old;
                            EXPECT_EQ(outcomes[i].path, scene.Path(paths[i])) << entries[i].old;
                        }
                    }
                    // What the run learned leads no later run astray either.
                    const std::string wrongPlace =
                        library.wrongMove ? scene.Folder("new/Music/" + std::string(library.wrongMove->second)) : "";
                    // Compares the destination alone, so a move into the wrong place fails
                    // whichever old folder it starts from. It is checked in the runs that
                    // remembered no wrong move too, where it shows that the run did not learn that
                    // move by itself.
                    for (const TreeMove &move : scene.roots.Learned())
                        EXPECT_NE(move.to, wrongPlace) << move.from;
                }
            }
        }
    }
}

// What the playlist says of an entry against the candidates' own tags, in real FLAC files:
// it tells apart what the folders cannot, and refuses what they let through.
TEST_F(RelinkEvidenceTest, ThePlaylistsWordAgainstTheFilesTagsDecidesWhatTheFoldersLeaveOpen)
{
    struct TaggedFile {
        const char *path; // under new/Music
        MediaTags tags;
    };
    // One entry, run once with the playlist's word and once without. The difference between
    // withTags and withoutTags is what the tags contribute; where both are the same, the tags must
    // change nothing.
    struct Case {
        const char *name;
        std::vector<TaggedFile> files;
        // Takes the place of the search: a case gets its candidates from a remembered location or
        // from a search, not from both.
        const char *remembered; // a location of the component's, under new/Music; none: a search
        const char *old;        // under old/Music
        // Mind the order of the fields: length, artist and title come first here, while MediaTags
        // begins with title, artist, album and length.
        EntryMetadata said;
        Resolution withTags, withoutTags;
        const char *target; // under new/Music, when resolved with the tags
    };
    // The length of 200.4 is deliberately not the playlist's 200: a file's exact length must still
    // agree with one given in whole seconds. Sketch, at 95, is far from it.
    const MediaTags opening{"Opening", "F", "Live", 200.4}, sketch{"Sketch", "F", "Demos", 95};
    // The cases that end Uncertain with the tags matter as much as those found. Where the folders
    // choose a file of length 300 and the playlist says 200, the run must neither keep that file
    // nor jump to B/Singles, whose length happens to be 200. Likewise Paper on Silver Light
    // matches in artist, title and length, yet is not taken while the entry's own album, Light
    // City, is still there without it.
    const Case cases[] = {
        {"the length and title tell two renamed albums apart",
         {{"F/Live/CD1/Track 01.flac", opening}, {"F/Demos/CD1/Track 01.flac", sketch}},
         nullptr,
         "F/Album 7/CD1/Track 01.flac",
         {200, "F", "Opening", ""},
         Resolution::Found,
         Resolution::Ambiguous,
         "F/Live/CD1/Track 01.flac"},
        {"an artist's tag tells two artists' albums apart",
         {{"Unrelated/Hits/Track 01.flac", {"Song", "T", "Hits", 180}},
          {"Q/Hits/Track 01.flac", {"Song", "Q", "Hits", 180}}},
         nullptr,
         "T/Hits/Track 01.flac",
         {180, "T", "Song", ""},
         Resolution::Found,
         Resolution::Ambiguous,
         "Unrelated/Hits/Track 01.flac"},
        {"a length that disagrees refuses the file that the folders chose",
         {{"A (2019)/Album/Track 01.flac", {"Other", "A", "Album", 300}},
          {"B/Singles/Track 01.flac", {"Single", "B", "", 200}}},
         nullptr,
         "A/Album/Track 01.flac",
         {200, "", "", ""},
         Resolution::Uncertain,
         Resolution::Found,
         nullptr},
        {"a title that is the file's name says nothing either way",
         {{"A (2019)/Album/Track 01.flac", {"Other", "A", "Album", 200}},
          {"B/Singles/Track 01.flac", {"Single", "B", "", 200}}},
         nullptr,
         "A/Album/Track 01.flac",
         {std::nullopt, "", "Track 01", ""},
         Resolution::Found,
         Resolution::Found,
         "A (2019)/Album/Track 01.flac"},
        {"an album regrouped beside its artist's folder, told by its title and length",
         {{"Various/Now 44/01 - Song.flac", {"Song", "A", "Now 44", 200}},
          {"Compilations/Now 45/01 - Song.flac", {"Song", "B", "Now 45", 250}}},
         nullptr,
         "Various/Now 45/01 - Song.flac",
         {250, "B", "Song", ""},
         Resolution::Found,
         Resolution::Uncertain,
         "Compilations/Now 45/01 - Song.flac"},
        {"the same recording on another album of the artist, its own album still there without it",
         {{"D/Light City/Track 01.flac", {"Intro", "D", "Light City", 120}},
          {"D/Silver Light/Track 02.flac", {"Paper", "D", "Silver Light", 165}}},
         nullptr,
         "D/Light City/Track 02.flac",
         {165, "D", "Paper", ""},
         Resolution::Uncertain,
         Resolution::Uncertain,
         nullptr},
        {"the component's answer in a folder of another name, confirmed by its title and length",
         {{"Elsewhere/Song.flac", {"Song", "P", "Best", 211}}},
         "Elsewhere",
         "P/Best/Song.flac",
         {211.0, "P", "Song", ""},
         Resolution::Found,
         Resolution::Uncertain,
         "Elsewhere/Song.flac"},
    };
    for (const Case &c : cases) {
        // The files carry their tags in both passes; only the playlist falls silent in the second,
        // so a difference in the result comes from comparing the two.
        for (const bool withTags : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (withTags ? "" : ", the playlist saying nothing"));
            Scene scene;
            for (const TaggedFile &file : c.files) {
                scene.Files({("new/Music/" + std::string(file.path)).c_str()});
                WriteTaggedFlac(scene.Path("new/Music/" + std::string(file.path)), file.tags);
            }
            if (c.remembered)
                scene.RememberLocation("new/Music/" + std::string(c.remembered));
            else
                scene.Search("new/Music");
            scene.settings.dialogs = false;
            // One element for the one path given to Run below; the list goes by the paths' order.
            if (withTags)
                scene.metadata = {c.said};

            const std::vector<RelinkOutcome> outcomes = scene.Run({"old/Music/" + std::string(c.old)});
            ASSERT_EQ(outcomes.size(), 1u);
            EXPECT_EQ(outcomes[0].resolution, withTags ? c.withTags : c.withoutTags);
            // The table names a target only for the pass with tags. A file found without them, as
            // in the case of the disagreeing length, has its resolution checked but not its path;
            // an unresolved entry must keep its old path in either pass.
            const std::string expected = withTags && c.target                 ? "new/Music/" + std::string(c.target)
                                         : IsResolved(outcomes[0].resolution) ? ""
                                                                              : "old/Music/" + std::string(c.old);
            if (!expected.empty()) {
                EXPECT_EQ(outcomes[0].path, scene.Path(expected));
            }
        }
    }
}

// One album of an artist regrouped into Compilations/ teaches that the artist's folder
// went there; another album's file of the same name under Compilations/ is another
// artist's, and its own tags say so.
TEST_F(RelinkEvidenceTest, AMoveOfNoLikenessIsFollowedOnlyWhereTheFileSaysItIsTheEntrys)
{
    for (const bool playlistSays : {true, false}) {
        SCOPED_TRACE(playlistSays ? "the playlist says the artist" : "the playlist says nothing");
        Scene scene;
        // The second entry has two candidates of its name: Q's, at 180, lies exactly where the
        // move from The Storm to Compilations would put it, and The Storm's own, at 240, lies
        // under Storm Band.
        const std::pair<const char *, MediaTags> files[] = {
            {"new/Music/Compilations/Now 45/01 - Song.flac", {"Song", "The Storm", "Now 45", 200}},
            {"new/Music/Compilations/Remixes/02 - Other.flac", {"Other", "Q", "Remixes", 180}},
            {"new/Music/Storm Band/Remixes/02 - Other.flac", {"Other", "The Storm", "Remixes", 240}},
        };
        for (const auto &[file, tags] : files) {
            scene.Files({file});
            WriteTaggedFlac(scene.Path(file), tags);
        }
        scene.Search("new/Music");
        scene.settings.dialogs = false;
        // In the order of the paths given to Run: Song first, then Other.
        if (playlistSays)
            scene.metadata = {{200, "The Storm", "Song", ""}, {240, "The Storm", "Other", ""}};

        // Both entries go into one run, the first to teach the move and the second to be tempted
        // by it.
        const std::vector<RelinkOutcome> outcomes =
            scene.Run({"old/Music/The Storm/Now 45/01 - Song.flac", "old/Music/The Storm/Remixes/02 - Other.flac"});
        ASSERT_EQ(outcomes.size(), 2u);
        // The first entry must be found whether the playlist speaks or not, for without it no move
        // is learned and the check of the second entry would prove nothing.
        EXPECT_EQ(outcomes[0].resolution, Resolution::Found);
        EXPECT_EQ(outcomes[0].path, scene.Path("new/Music/Compilations/Now 45/01 - Song.flac"));
        // Stops the test before the next line reads the first element of an empty list.
        ASSERT_FALSE(scene.roots.Learned().empty());
        EXPECT_EQ(scene.roots.Learned()[0].to, scene.Folder("new/Music/Compilations"));
        // Q's file where the tree learned puts the entry is refused; the artist's own, renamed
        // past recognition, is told by the playlist's word alone.
        EXPECT_EQ(outcomes[1].path, playlistSays ? scene.Path("new/Music/Storm Band/Remixes/02 - Other.flac")
                                                 : scene.Path("old/Music/The Storm/Remixes/02 - Other.flac"));
    }
}

// The same recording on two albums of an artist, one of them regrouped beside the
// artist's folder: the tags cannot tell which is the entry's, however many other artists'
// albums of the entry's album name stand before the regrouped one in the search's list.
TEST_F(RelinkEvidenceTest, TwoFilesOfOneRecordingAreNeverToldApartByTheirTags)
{
    // With none, the two files of the recording are the only candidates; with twenty, a run that
    // weighed just the first few of its list might miss one of them and take the other as the sole
    // match.
    for (const size_t otherArtists : {0, 20}) {
        SCOPED_TRACE(std::to_string(otherArtists) + " other artists' Live albums");
        Scene scene;
        const auto tagged = [&](const std::string &file, const MediaTags &tags) {
            scene.Files({file.c_str()});
            WriteTaggedFlac(scene.Path(file), tags);
        };
        // Length 169.6 against the playlist's 169: 0.6 away, and the folder bears the entry's
        // album name.
        tagged("new/Music/Compilations/Live/Track 04.flac", {"Fire", "Fire Night", "Live", 169.6});
        // Title, artist and length all contradict the playlist, so these can only crowd the list,
        // not win. Artist 0 to Artist 19 also sort before Compilations by name.
        for (size_t i = 0; i < otherArtists; ++i)
            tagged("new/Music/Artist " + std::to_string(i) + "/Live/Track 04.flac", {"Other", "Someone", "Live", 200});
        // The same title and artist at 167.2, 1.8 away from the playlist's 169. The other file is
        // nearer, but being nearer must not decide between two files of one recording.
        tagged("new/Music/Fire Night/Echo Day/Track 04.flac", {"Fire", "Fire Night", "Echo Day", 167.2});
        scene.Search("new/Music");
        scene.settings.dialogs = false;
        scene.metadata = {{169, "Fire Night", "Fire", ""}};

        const std::vector<RelinkOutcome> outcomes = scene.Run({"old/Music/Fire Night/Live/Track 04.flac"});
        ASSERT_EQ(outcomes.size(), 1u);
        // Uncertain with any number of other artists: finding either file would be a guess, so the
        // entry keeps its old path.
        EXPECT_EQ(outcomes[0].resolution, Resolution::Uncertain);
        EXPECT_EQ(outcomes[0].path, scene.Path("old/Music/Fire Night/Live/Track 04.flac"));
    }
}

} // namespace
