// The Linux rule for a directory on a disk that is not present, over a mount table given
// here: the same on every build, as prune applies it on Linux.
#include <gtest/gtest.h>

#include "tools/host/disk_presence.h"

namespace {

TEST(DiskPresenceTest, ADirectoryIsOnAnAbsentDiskWhenNothingIsMountedWhereItsDiskWould)
{
    MountView view;
    view.mediaRoots = {"/media", "/mnt"};
    view.expectedMounts = {"/srv/music", "/home"};
    view.mounted = {"", "/home", "/media/user/Plugged", "/mnt"};
    struct Case {
        const char *path;
        bool absent;
    };
    const Case cases[] = {
        {"/media/user/Unplugged/Music/", true},
        {"/media/user/Unplugged", true},
        {"/media/Disk", true},
        // Its disk is there: the folder is gone from it.
        {"/media/user/Plugged/Music/", false},
        {"/media/user/Plugged", false},
        // A mount at the media root itself is not the disk's.
        {"/mnt/Disk/Music", true},
        // The root itself, and what is beside it, is no disk's folder.
        {"/media", false},
        {"/mediaX/Disk", false},
        {"/home/user/Music/", false},
        // Below an fstab mount point that is not mounted, and one that is.
        {"/srv/music/Album", true},
        {"/srv/musicals/Album", false},
        {"/home/user/gone", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LiesOnAbsentDisk(c.path, view), c.absent) << c.path;
}

TEST(DiskPresenceTest, TheRootAsAMediaRootTakesAnyMountBelowIt)
{
    MountView view;
    view.mediaRoots = {""};
    view.mounted = {"", "/proc"};
    EXPECT_FALSE(LiesOnAbsentDisk("/proc/korvane", view));
    EXPECT_TRUE(LiesOnAbsentDisk("/tmp/korvane", view));
}

} // namespace
