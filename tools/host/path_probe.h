// Existence tests of many paths, each for what it costs on a share.
//
// On Linux the folders that tests went through are kept open, the ones used last, and a
// test starts from the deepest of them that its path goes through: a playlist's entries
// share their folders, so that a test mostly costs one lookup of a name rather than one
// for every folder from the root (on a share without a cache, a round trip each), and an
// entry of a folder seen before costs that one lookup however many other folders were
// tested between. A folder renamed after it was opened keeps its place for the tests that
// follow, as the run's knowledge of its folders does. On Windows, where a share resolves
// a whole path in one request, each test is PathExists.
//
// Tests may be made from several threads at once.
#pragma once

#include <memory>
#include <string_view>

class PathProbe {
public:
    PathProbe();
    ~PathProbe();
    PathProbe(const PathProbe &) = delete;
    PathProbe &operator=(const PathProbe &) = delete;

    // Whether a file or a directory exists at `path` (narrow text, as PathExists takes
    // it), with PathExists' answer: a path that ends with a separator exists only as a
    // directory, and an empty one never.
    bool Exists(std::string_view path);

private:
    struct OpenFolders;
    std::unique_ptr<OpenFolders> m_open;
};
