// A playlist entry's location read as a path of this system, and a new path written back
// in the entry's own form.
#include <gtest/gtest.h>

#include "tools/host/host_system.h"
#include "tools/playlist/entry_location.h"

namespace {

// Both namings are spelled out here instead of being taken from the running system, so the Windows
// rows are checked on Linux too, and the Linux rows on Windows.
constexpr FileNaming kLinux{kPosixPathSyntax, false};
constexpr FileNaming kWindows{kWindowsPathSyntax, true};

// One row is a round trip: location is read against playlistDirectory into kind and path, then
// newPath is written through that same entry and must give written. Every playlistDirectory ends
// in a separator. Remote rows leave newPath and written empty, as nothing is written for them.
struct Case {
    const char *location;
    FileNaming naming;
    const char *playlistDirectory;
    EntryLocation::Kind kind;
    const char *path;    // as read
    const char *newPath; // moved there
    const char *written; // and written back
    // Last, with a default: rows are filled by position, and those that leave it out are read as
    // PathOrUrl.
    LocationSyntax syntax = LocationSyntax::PathOrUrl;
};

TEST(EntryLocationTest, EachFormIsReadAndWrittenBackInItsForm)
{
    using Kind = EntryLocation::Kind;
    // Under this syntax a drive is spelled as in a URI's path: on Windows "/D:/Old/x.avi" reads as
    // "D:\Old\x.avi", and a new path on another drive is written the same way.
    constexpr LocationSyntax kUri = LocationSyntax::UriReference;
    // A relative entry is joined to the playlist's folder; written back, it climbs from there to
    // the part both paths share. From /home/ed/lists/ to /home/n/a/x.flac only /home is shared, so
    // two steps up give "../../n/a/x.flac". A leading "./" stands where the bare result would read
    // as something else: "C:/x.flac" as a drive's path, "AC\DC.flac" as a folder and a file,
    // "a:b.flac" as a URI of scheme a.
    const Case cases[] = {
        {"/m/a/x.flac", kLinux, "/lists/", Kind::Path, "/m/a/x.flac", "/n/a/x.flac", "/n/a/x.flac"},
        {"a/x.flac", kLinux, "/lists/", Kind::Path, "/lists/a/x.flac", "/lists/b/x.flac", "b/x.flac"},
        {"../m/./a/x.flac", kLinux, "/home/ed/lists/", Kind::Path, "/home/ed/m/a/x.flac", "/home/n/a/x.flac",
         "../../n/a/x.flac"},
        {"..\\m\\x.flac", kLinux, "/lists/", Kind::Path, "/m/x.flac", "/n/x.flac", "..\\n\\x.flac"},
        {"D:\\Media\\x.avi", kLinux, "/lists/", Kind::Path, "D:\\Media\\x.avi", "/n/x.avi", "/n/x.avi"},
        // On Linux a name may hold a '\': a location with a '/' is Linux's own, and what is
        // written reads back as the same names.
        {"a/AC\\DC/x.flac", kLinux, "/lists/", Kind::Path, "/lists/a/AC\\DC/x.flac", "/lists/b/AC\\DC/x.flac",
         "b/AC\\DC/x.flac"},
        {"a/AC\\DC/x.flac", kWindows, "C:\\lists\\", Kind::Path, "C:\\lists\\a\\AC\\DC\\x.flac", "C:\\lists\\b\\x.flac",
         "b/x.flac"},
        {"..\\m\\x.flac", kLinux, "/lists/", Kind::Path, "/m/x.flac", "/n/AC\\DC/x.flac", "../n/AC\\DC/x.flac"},
        {"x.flac", kLinux, "/lists/", Kind::Path, "/lists/x.flac", "/lists/AC\\DC.flac", "./AC\\DC.flac"},
        {"x.flac", kLinux, "/lists/", Kind::Path, "/lists/x.flac", "/lists/C:/x.flac", "./C:/x.flac"},
        {"file:///m/x.flac", kLinux, "/lists/", Kind::FileUri, "/m/x.flac", "/n/AC\\DC/x.flac",
         "file:///n/AC%5CDC/x.flac"},
        {"file:///m/a%20b/x%23.flac", kLinux, "/lists/", Kind::FileUri, "/m/a b/x#.flac", "/n/a b/\xC3\xA9.flac",
         "file:///n/a%20b/%C3%A9.flac"},
        {"FILE://LocalHost/m/x.flac", kLinux, "/lists/", Kind::FileUri, "/m/x.flac", "/n/x.flac",
         "file://LocalHost/n/x.flac"},
        {"file:/m/100%.flac", kLinux, "/lists/", Kind::FileUri, "/m/100%.flac", "/n/100%.flac",
         "file:///n/100%25.flac"},
        {"file:///C:/Media/x.avi", kWindows, "C:\\lists\\", Kind::FileUri, "C:\\Media\\x.avi", "D:\\New\\x.avi",
         "file:///D:/New/x.avi"},
        {"clips\\x.avi", kWindows, "C:\\lists\\", Kind::Path, "C:\\lists\\clips\\x.avi", "C:\\New\\x.avi",
         "..\\New\\x.avi"},
        {"clips\\x.avi", kWindows, "C:\\lists\\", Kind::Path, "C:\\lists\\clips\\x.avi", "D:\\New\\x.avi",
         "D:\\New\\x.avi"}, // another drive: no relative form
        {"http://radio.example/live", kLinux, "/lists/", Kind::Remote, "http://radio.example/live", "", ""},
        {"file://server/share/x.flac", kLinux, "/lists/", Kind::Remote, "file://server/share/x.flac", "", ""},
        // A host's name that only begins like this machine's names another machine.
        {"file://localhost.example/x.flac", kLinux, "/lists/", Kind::Remote, "file://localhost.example/x.flac", "", ""},
        // Where every location is a URI reference, a path too is percent-encoded.
        {"../Music/A%20B/x.flac", kLinux, "/home/ed/lists/", Kind::Path, "/home/ed/Music/A B/x.flac",
         "/home/ed/New/A B/R&B.flac", "../New/A%20B/R%26B.flac", kUri},
        {"/m/a%20b/x.flac", kLinux, "/lists/", Kind::Path, "/m/a b/x.flac", "/n/a b/x.flac", "/n/a%20b/x.flac", kUri},
        {"x.flac", kLinux, "/lists/", Kind::Path, "/lists/x.flac", "/lists/a:b.flac", "./a:b.flac", kUri},
        {"clips/x%20y.avi", kWindows, "C:\\lists\\", Kind::Path, "C:\\lists\\clips\\x y.avi", "C:\\New\\x y.avi",
         "../New/x%20y.avi", kUri},
        {"clips/x.avi", kWindows, "C:\\lists\\", Kind::Path, "C:\\lists\\clips\\x.avi", "D:\\New\\x.avi",
         "/D:/New/x.avi", kUri}, // another drive: no relative form, an absolute one
        {"/D:/Old/x.avi", kWindows, "C:\\lists\\", Kind::Path, "D:\\Old\\x.avi", "D:\\New\\x.avi", "/D:/New/x.avi",
         kUri},
        {"file://localhost/m/x%20y.flac", kLinux, "/lists/", Kind::FileUri, "/m/x y.flac", "/n/x.flac",
         "file://localhost/n/x.flac", kUri},
        // An absolute path's "." and ".." are taken by its text; above the root, a drive
        // or a server's share there is nothing to climb to.
        {"/m/a/../../../x.flac", kLinux, "/lists/", Kind::Path, "/x.flac", "/n/x.flac", "/n/x.flac"},
        {"file:///m/./a/../x.flac", kLinux, "/lists/", Kind::FileUri, "/m/x.flac", "/n/x.flac", "file:///n/x.flac"},
        // Names that only begin with dots are names.
        {"/m/..a/.b/.../x.flac", kLinux, "/lists/", Kind::Path, "/m/..a/.b/.../x.flac", "/n/x.flac", "/n/x.flac"},
        {"/m/a/./..", kLinux, "/lists/", Kind::Path, "/m", "/n/x.flac", "/n/x.flac"},
        {"D:\\Media\\..\\..\\x.avi", kLinux, "/lists/", Kind::Path, "D:\\x.avi", "/n/x.avi", "/n/x.avi"},
        {"C:\\Media\\..\\..\\x.avi", kWindows, "C:\\lists\\", Kind::Path, "C:\\x.avi", "D:\\x.avi", "D:\\x.avi"},
        {"\\\\server\\share\\..\\..\\x.avi", kWindows, "C:\\lists\\", Kind::Path, "\\\\server\\share\\x.avi",
         "\\\\server\\share\\y.avi", "\\\\server\\share\\y.avi"},
        {"urn:x-radio:live", kLinux, "/lists/", Kind::Remote, "urn:x-radio:live", "", "", kUri},
        {"https://radio.example/a%20b", kLinux, "/lists/", Kind::Remote, "https://radio.example/a%20b", "", "", kUri},
    };
    // Some rows share a location, such as "x.flac", so the location printed on a failure does not
    // always single out the row; the compared values do.
    for (const Case &c : cases) {
        // The entry has to carry the form it was read in: the write below is given neither the
        // location nor the syntax, yet must answer with the same slashes, host and escapes.
        const EntryLocation entry = ReadEntryLocation(c.location, c.playlistDirectory, c.naming, PathExists, c.syntax);
        EXPECT_EQ(entry.kind, c.kind) << c.location;
        // A remote entry has its location, undecoded, as its path: "a%20b" in an https address
        // stays so.
        EXPECT_EQ(entry.path, c.path) << c.location;
        if (c.kind != Kind::Remote) {
            EXPECT_EQ(WriteEntryLocation(c.newPath, entry, c.playlistDirectory, c.naming), c.written) << c.location;
        }
    }
}

TEST(EntryLocationTest, AnEscapeForANulAndAClimbOutOfANameAreTold)
{
    struct Told {
        const char *location;
        LocationSyntax syntax;
        // A NUL ends a C string, so "x.flac%00.txt", once decoded, would name x.flac to a system
        // call. climbsBack is for a ".." that follows a name: taking both away by text can lead
        // elsewhere than the file system does when that name is a symbolic link.
        bool holdsNul, climbsBack;
    };
    // Escapes are decoded once, so "%2500" gives the three characters "%00" and no NUL. The
    // leading ".." of "../m/x.flac" climbs out of the playlist's folder, not out of a name in the
    // location, so it does not count.
    const Told cases[] = {
        {"file:///m/x.flac%00.txt", LocationSyntax::PathOrUrl, true, false},
        {"a/x%00.flac", LocationSyntax::UriReference, true, false},
        {"a/x%2500.flac", LocationSyntax::UriReference, false, false}, // "%00" as a name's text
        {"/m/x%00.flac", LocationSyntax::PathOrUrl, false, false},     // no escapes outside a URI
        {"../m/x.flac", LocationSyntax::PathOrUrl, false, false},
        {"m/a/../x.flac", LocationSyntax::PathOrUrl, false, true},
        {"/m/../x.flac", LocationSyntax::PathOrUrl, false, true},
        {"file:///m/a/../x.flac", LocationSyntax::PathOrUrl, false, true},
        {"/m/..a/a../.../x.flac", LocationSyntax::PathOrUrl, false, false},
        {"/m/a/.", LocationSyntax::PathOrUrl, false, false},
        {"/m/a/..", LocationSyntax::PathOrUrl, false, true},
    };
    for (const Told &c : cases) {
        const EntryLocation entry = ReadEntryLocation(c.location, "/lists/", kLinux, PathExists, c.syntax);
        EXPECT_EQ(entry.holdsNul, c.holdsNul) << c.location;
        EXPECT_EQ(entry.climbsBack, c.climbsBack) << c.location;
    }
}

} // namespace
