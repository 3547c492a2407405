// What the folders of a path say of a file found for an entry that went missing: whether
// it lies where the entry's own folders would put it, or where they say it is not.
//
// The folders of the entry's old path and of the candidate's are lined up from the file up:
// first the run of folders that they share at their ends, then, above it, each folder
// name of the old path that the candidate's path holds too. Between two such names that
// both hold, the candidate's folders stand where the entry's unshared ones were. A
// candidate is contradicted when one of the entry's own folders exists in its place,
// beside the candidate's: /new/Artist Y/Greatest Hits/Track 01.flac is not the file of
// /old/Artist X/Greatest Hits/Track 01.flac when /new/Artist X exists too, nor when
// /new/Artist X (2019) does, where the candidate's own folder resembles the entry's no
// more than Artist Y does: the entry's folder was renamed beside it. Above the
// highest shared name the trees may have moved anywhere, and only folders at or under a
// searched folder are looked at there: the entry's artist folder under the searched
// library still counts, the old disk's /home beside the new disk's /mnt does not.
//
// A folder of the candidate that stands in place of the entry's first unshared one
// resembles it when the words of one name are all words of the other ("Greatest Hits"
// and "2019 - Greatest Hits"): a folder renamed, rather than another one.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tools/host/path_components.h"

struct FolderJudgement {
    // One of the entry's folders exists where the candidate has another.
    bool contradicted = false;
    // How many folders the two paths share at their ends: 1 when the candidate's folder
    // has the name of the entry's.
    size_t sharedFolders = 0;
    // The candidate's folder in place of the entry's first unshared one resembles it.
    bool resembles = false;
    // The folder above those two is the same: a folder renamed in its own place.
    bool aboveShared = false;
    // The candidate's folder in place of the entry's first unshared one lies inside a
    // searched folder: a folder of the library, not the library's own place.
    bool renamedInside = false;
    // What contradicts the candidate is the entry's own folder, still there beside the
    // candidate's under its name or a resembling one: its file was renamed or removed
    // where it was, not moved with its folder.
    bool entryFolderStays = false;
};

class FolderEvidence {
public:
    // `searchFolders`: paths of this system. `folderExists` tells whether a folder (a path
    // of this system) exists; a run's answers it from what it knows of its folders.
    // `foldersIn` names the folders in one (none: every folder is taken to hold none),
    // asked at most once for each folder.
    FolderEvidence(const std::vector<std::string> &searchFolders, std::function<bool(std::string_view)> folderExists,
                   std::function<std::vector<std::string>(const std::string &)> foldersIn = {});

    // Not copied: the searched folders' split views point into its own texts.
    FolderEvidence(const FolderEvidence &) = delete;
    FolderEvidence &operator=(const FolderEvidence &) = delete;
    FolderEvidence(FolderEvidence &&) = delete;
    FolderEvidence &operator=(FolderEvidence &&) = delete;
    ~FolderEvidence() = default;

    // What the folders say of a candidate in `candidateFolder` (a path of this system)
    // for an entry in `entryFolder` (as written), names compared as `naming` says (or
    // whatever their case for an entry written on Windows).
    FolderJudgement Judge(std::string_view entryFolder, std::string_view candidateFolder, FileNaming naming);

    // Whether `folder` (a path of this system) lies inside a searched folder, deeper than
    // the searched folder itself.
    bool InsideASearchedFolder(std::string_view folder, FileNaming naming) const;

private:
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };

    // The two folders being judged, split.
    struct Paths {
        std::string_view candidateFolder;
        SplitPath entry, candidate;
        FileNaming names; // as the entry's names compare
        // The number of the candidate's last component that is a searched folder's, or
        // none when it lies under none.
        std::optional<size_t> searchedEnd;
    };

    FolderJudgement Weighed(std::string_view entryFolder, std::string_view candidateFolder, FileNaming naming);
    std::optional<size_t> SearchedFolderEnd(const SplitPath &candidate, FileNaming naming) const;
    // The first folder of `unshared` (the entry's, between two shared names; views of its
    // components) that exists in one of the candidate's folders numbered `first` to
    // `last`, where it counts.
    std::optional<std::string_view> AnyExists(const Paths &paths, size_t first, size_t last,
                                              const std::vector<std::string_view> &unshared);

    // Whether a folder in `parent`, but `own`, resembles `name`.
    bool AnyResembling(const std::string &parent, std::string_view own, std::string_view name, FileNaming names);

    std::vector<std::string> m_searchFolders;
    std::vector<SplitPath> m_searchedSplit; // each of m_searchFolders, split once
    std::function<bool(std::string_view)> m_folderExists;
    std::function<std::vector<std::string>(const std::string &)> m_foldersIn;
    // The folders in a folder, each with its words.
    struct Listed {
        std::vector<std::string> names;
        std::vector<std::vector<std::string>> words;
    };
    std::unordered_map<std::string, Listed> m_listed; // by folder
    // By the entry's folder, a NUL, the candidate's and whether case is ignored: a list's
    // entries share their folders, and their candidates too.
    std::unordered_map<std::string, FolderJudgement, TextHash, std::equal_to<>> m_judged;
};
