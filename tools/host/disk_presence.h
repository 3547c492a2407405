// Whether a remembered directory that does not exist is only on a disk that is not there
// now (unplugged, not mounted, a share that cannot be reached): prune keeps such a
// directory, and list tells it apart from one that is gone.
//
// Linux: a directory is on an absent disk when it lies below a media root (/media,
// /run/media and /mnt, or the folders that KORVANE_MEDIA_ROOTS lists, separated by ':')
// and no folder between that root and it is a mount point now: the disk that was mounted
// there is not, whether its mount point went with it or stayed as an empty folder of the
// root file system. It is too when it lies below a mount point of /etc/fstab that is not
// mounted now. The mount points are those of /proc/self/mountinfo.
//
// Windows: when its drive's root does not exist (a drive letter that names no disk now),
// or its share (\\server\share\) cannot be reached.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

// What the Linux rule reads of the system: all paths absolute, without a '/' at the end
// (the root is "").
struct MountView {
    std::vector<std::string> mediaRoots;
    std::vector<std::string> expectedMounts; // /etc/fstab's mount points
    std::unordered_set<std::string> mounted; // /proc/self/mountinfo's
};

// The Linux rule for `path`, an absolute path that does not exist, over `view`.
bool LiesOnAbsentDisk(std::string_view path, const MountView &view);

// Whether `path` (a remembered directory, or a moved tree's new place) does not exist
// because its disk is absent, by this system's rule above. False for a path that exists.
bool IsOnAbsentDisk(const std::string &path);
