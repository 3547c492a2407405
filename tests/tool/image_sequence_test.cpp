// Which file stands for an image sequence, as a player looks for its first frame, and the
// pattern that follows it to its new folder.
#include <gtest/gtest.h>

#include "tests/support/temp_tree.h"
#include "tools/playlist/image_sequence.h"

namespace {

TEST(ImageSequenceTest, TheFirstFileOfASequenceStandsForIt)
{
    TempTree tree;
    for (const char *file : {"shots/img_00003.png", "shots/img_00004.png", "from1/f_001.png", "stills/b.png",
                             "stills/a.PNG", "stills/0.jpg", "stills/deeper/0.png"})
        tree.File(file);
    struct Case {
        std::string pattern, standIn; // under the tree
    };
    const Case cases[] = {
        {"shots/img_%05d.png?begin=3", "shots/img_00003.png"},
        {"shots/img_%05d.png?begin=4", "shots/img_00004.png"},
        {"from1/f_%03d.png", "from1/f_001.png"},               // looked for from 0 on
        {"gone/take_%04d.tif?begin=12", "gone/take_0012.tif"}, // where begin= says
        {"stills/.all.png", "stills/a.PNG"},                   // the first by name, not in a folder below
        {"gone/.all.png", "gone/.all.png"},                    // none: the pattern, which names nothing
    };
    for (const Case &c : cases) {
        EXPECT_TRUE(IsImageSequence(tree.Path(c.pattern))) << c.pattern;
        EXPECT_EQ(StandInOfSequence(tree.Path(c.pattern)), tree.Path(c.standIn)) << c.pattern;
    }
    for (const char *file : {"/clips/a.mp4", "/clips/100%.mp4", "/clips/all.png", "/a%d/x.png"})
        EXPECT_FALSE(IsImageSequence(file)) << file;
    EXPECT_EQ(SequenceBeside("/new/Shots/img_00003.png", "old/shots/img_%05d.png?begin=3"),
              "/new/Shots/img_%05d.png?begin=3");
}

} // namespace
