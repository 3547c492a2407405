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
#include "tests/tool/support/relink_scene.h"

namespace {

struct Entry {
    const char *old;    // under old/Music
    const char *target; // under new/Music: its file; none when nothing tells which it is
    // Only a tree that the run learns from another entry tells which file is its own:
    // without moves followed it stays unresolved.
    bool onlyByAMove = false;
};

struct Library {
    const char *name;
    std::vector<const char *> files; // under new/Music
    std::vector<Entry> entries;
    // A tree that an earlier, wrong run learned: under old/Music and new/Music.
    std::optional<std::pair<const char *, const char *>> wrongMove;
};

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
    {"an artist renamed past recognition beside another artist's album of the same name",
     {"Unrelated/Hits/Track 01.flac", "Q/Hits/Track 01.flac"},
     {{"T/Hits/Track 01.flac", nullptr}},
     std::nullopt},
};

using RelinkEvidenceTest = RegistrySandboxTest;

TEST_F(RelinkEvidenceTest, NoEntryIsEverLinkedToAnotherFile)
{
    for (const Library &library : kLibraries) {
        for (const bool reversed : {false, true}) {
            for (const bool followMoves : {true, false}) {
                for (const bool wrongMoveRemembered : {false, true}) {
                    if (wrongMoveRemembered && !library.wrongMove)
                        continue;
                    SCOPED_TRACE(std::string(library.name) + (reversed ? ", reversed" : "") +
                                 (followMoves ? "" : ", moves not followed") +
                                 (wrongMoveRemembered ? ", a wrong move remembered" : ""));
                    Scene scene;
                    for (const char *file : library.files)
                        scene.Files({("new/Music/" + std::string(file)).c_str()});
                    scene.Search("new/Music");
                    if (wrongMoveRemembered)
                        scene.RememberMove("old/Music/" + std::string(library.wrongMove->first),
                                           "new/Music/" + std::string(library.wrongMove->second));
                    scene.settings.dialogs = false;
                    scene.settings.followMoves = followMoves;
                    std::vector<Entry> entries = library.entries;
                    if (reversed)
                        std::reverse(entries.begin(), entries.end());
                    std::vector<std::string> paths;
                    for (const Entry &entry : entries)
                        paths.push_back("old/Music/" + std::string(entry.old));

                    const std::vector<RelinkOutcome> outcomes = scene.Run(paths);
                    ASSERT_EQ(outcomes.size(), entries.size());
                    for (size_t i = 0; i < entries.size(); ++i) {
                        if (entries[i].target && (followMoves || !entries[i].onlyByAMove)) {
                            EXPECT_TRUE(IsResolved(outcomes[i].resolution)) << entries[i].old;
                            EXPECT_EQ(outcomes[i].path, scene.Path("new/Music/" + std::string(entries[i].target)))
                                << entries[i].old;
                        } else if (entries[i].target) {
                            EXPECT_EQ(outcomes[i].path, IsResolved(outcomes[i].resolution)
                                                            ? scene.Path("new/Music/" + std::string(entries[i].target))
                                                            : scene.Path(paths[i]))
                                << entries[i].old;
                        } else {
                            EXPECT_FALSE(IsResolved(outcomes[i].resolution)) << entries[i].old;
                            EXPECT_EQ(outcomes[i].path, scene.Path(paths[i])) << entries[i].old;
                        }
                    }
                    // What the run learned leads no later run astray either.
                    const std::string wrongPlace =
                        library.wrongMove ? scene.Folder("new/Music/" + std::string(library.wrongMove->second)) : "";
                    for (const TreeMove &move : scene.roots.Learned())
                        EXPECT_NE(move.to, wrongPlace) << move.from;
                }
            }
        }
    }
}

} // namespace
