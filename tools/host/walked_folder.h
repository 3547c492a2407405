// One folder of a walk through a tree: opened once, its entries read once, and the folders
// inside it opened through it. The build picks posix/ or win32/.
#pragma once

#include <memory>
#include <string>
#include <vector>

// What a folder holds that a walk takes, by name, in the order the system lists them: its
// files (a link to a file among them) and the folders to enter. A link to a folder (on
// Windows a junction) is not one, so that a link back up the tree cannot make a walk
// endless. A name with no exact narrow form is left out: its narrow look-alike would name
// another file, or none.
struct FolderEntries {
    std::vector<std::string> files, folders;
};

class WalkedFolder {
public:
    // The folder at `path` (narrow text, with its trailing separator), a link to a folder
    // followed; none when it cannot be opened.
    static std::unique_ptr<WalkedFolder> OpenTop(const std::string &path);
    // The folder `name` of the entries of `outer`, whose whole path is `path`. On Linux it
    // is looked up from `outer` while that is open (on a share without a cache, one round
    // trip rather than one for each folder from the root), and by `path` once `outer` is
    // none (closed, so that no tree is too deep for the descriptors a process may hold).
    // Never through a link: the name was a folder's when it was listed.
    static std::unique_ptr<WalkedFolder> OpenInner(const WalkedFolder *outer, const std::string &name,
                                                   const std::string &path);

    WalkedFolder(const WalkedFolder &) = delete;
    WalkedFolder &operator=(const WalkedFolder &) = delete;
    ~WalkedFolder();

    // Its entries; none when it cannot be read. Called once; OpenInner may be called with
    // it from several threads at once after that.
    FolderEntries Read();

private:
    struct System;
    explicit WalkedFolder(std::unique_ptr<System> system);
    std::unique_ptr<System> m_system;
};
