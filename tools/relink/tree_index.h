// The files under the folders that the user asked to search, by name, and the choice
// among same-named files for an entry that went missing.
//
// A missing /old/Music/Artist/Album/Track 09.flac takes, among the files named Track
// 09.flac, the one that shares the most trailing folders with it (Album/Track 09.flac
// beats another album's Track 09.flac), and only when no other shares as many and what
// its folders say does not contradict it (folder_evidence.h): between equals the tool
// cannot tell, and a wrong link is worse than none. Between files that share as many,
// the one whose folder in place of the entry's next one resembles it is taken ("Album"
// renamed "Album (2020)"). A file that shares no folder is taken only when its folder
// resembles the entry's and the folder above them is the same, or when it is the only
// file of its name under the searched folders; any other is uncertain, not taken.
//
// A large library names thousands of files alike (every album's Track 01.flac), so the
// files of a name are not compared with each entry one by one: they are sorted once
// into groups by the folder that holds them, each such group, when an entry asks, into
// groups by the folder above, and so on. An entry goes down the groups that its own
// folders name; the deepest it reaches holds the files that share the most with it.
// A group is also sorted, when an entry asks, by the folder above the next one, for the
// files whose next folder was renamed. Folder names are compared by a number given to
// each distinct name, not by their text.
//
// Names compare as the index's naming says, or whatever their case for an entry written on
// Windows; so the groups are made twice over, as they are asked for: once with names as
// they are spelled, once with their letter case folded. Most runs never compare names
// whatever their case, so the walk's files go into the groups of their folded names only
// when a first entry asks for them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tools/host/path_components.h"
#include "tools/relink/folder_evidence.h"
#include "tools/relink/text_set.h"

struct SearchChoice {
    enum class Kind { NoCandidate, Chosen, Ambiguous, Uncertain };
    Kind kind = Kind::NoCandidate;
    std::string chosen;
    // When ambiguous: the files that fit equally well; when uncertain: those that were
    // not taken, those that the evidence does not contradict first. In the order the walk
    // listed them, and at most kCandidatesShown of them.
    std::vector<std::string> candidates;
    // How many of the candidates, from the first, the folders do not contradict, and
    // whether those are all the files that fit as well: what the files' own tags can
    // choose between.
    size_t uncontradicted = 0;
    bool allListed = true;
    // The files of the entry's name under the searched folders.
    size_t namesakes = 0;
    // Every file judged that shares folders with the entry at its end but that its folders
    // refuse, listed or not: an album regrouped beside its artist's folder, which only
    // the files' own tags can tell.
    std::vector<std::string> refusedSharingFolders;
};

// What the folders say of a candidate (a path that the walk found) for the entry being
// chosen for.
using CandidateJudge = std::function<FolderJudgement(std::string_view candidate)>;

class TreeIndex {
public:
    explicit TreeIndex(FileNaming naming) : m_naming(naming) {}

    // From now on names that differ only in letter case are one name: the searched
    // folders were found to be on a file system that ignores case.
    void IgnoreCase() { m_naming.ignoresCase = true; }
    FileNaming Naming() const { return m_naming; }

    // One file found under a searched folder, by its full path (of this system), shorter
    // than 4 GiB. REQUIRES: each file is added once (no searched folder lies in another).
    void Add(std::string_view path);

    // The choice for `missingPath`, an entry's path as written, with what `judge` says of
    // the files that could be its file. Names compare as the index's naming says, or
    // whatever their case for an entry written on Windows. The groups that it is the first
    // to ask for are made then, and kept for the entries after it. At most kMostJudged
    // files are judged: where more would have to be, the entry is ambiguous.
    SearchChoice Choose(std::string_view missingPath, const CandidateJudge &judge);

    static constexpr size_t kMostJudged = 64;

    // Every file of the name of `missingPath` (compared as Choose compares it), in the
    // order the walk found them: what the files' own bytes can choose among where their
    // folders could not.
    std::vector<std::string_view> Namesakes(std::string_view missingPath) const;
    static constexpr size_t kCandidatesShown = 8;

    // Whether the walk found a file of exactly this spelling: a lookup that spares the
    // run an existence test for each entry under a searched folder.
    bool Holds(std::string_view path) const { return m_paths.Contains(path); }

    // The file that the walk found at `path` when names are compared whatever their case,
    // as the walk spelled it; none when it found no such file, or several (a system that
    // tells cases apart may hold both "Album" and "album").
    std::optional<std::string_view> SpelledIgnoringCase(std::string_view path);

    // How often a file was looked at to sort it into a group, over the index's life: at
    // most once for each of its folders, however many entries ask. Tests read it.
    size_t FilesSorted() const { return m_filesSorted; }
    // How many files went into the groups of their folded names: none until an entry
    // compares names whatever their case, then each file once. Tests read it.
    size_t FilesFolded() const { return m_filesFolded; }

private:
    // A file of a group, and where the part of its path not yet sorted by ends.
    struct Member {
        const char *path;
        std::uint32_t size;
        std::uint32_t unsorted;
    };
    // The files that share a name and, below the name's own group, the folders above it
    // up to some depth; `children` (made when an entry first goes deeper) by the number
    // of their next folder's name. A file with no folder left is in no child.
    struct Group {
        std::vector<Member> members;
        std::unordered_map<std::uint32_t, std::uint32_t> children; // folder name → group
        bool sorted = false;
    };
    // A group's members by the name of the folder above their next one, as indices into
    // them: made for the few groups that an entry with a renamed folder asks, and kept
    // apart so that the many other groups cost nothing for it.
    using ByFolderName = std::unordered_map<std::uint32_t, std::vector<std::uint32_t>>;
    // The two ways names compare: as spelled, or with their letter case folded. Each has
    // its groups and its folders' numbers.
    enum Comparison : size_t { kAsSpelled, kCaseFolded, kComparisons };

    // Copies `text` into the index's own text, where it stays for the index's life.
    std::string_view Keep(std::string_view text);
    // The number of a folder's name as `comparison` compares names, given when it is first
    // met (into Keep's text when folding changed it).
    std::uint32_t NumberOf(std::string_view folder, Comparison comparison);
    // Sorts the members of the group numbered `at`, of `comparison`'s groups, into its
    // children.
    void Sort(std::uint32_t at, Comparison comparison);
    const ByFolderName &SortedByFolderAboveNext(std::uint32_t at, Comparison comparison);
    // The number of a folder's name if some file's folder had it when groups were made.
    std::optional<std::uint32_t> KnownNumberOf(std::string_view folder, Comparison comparison) const;
    // The groups of names as `comparison` compares them, made now for folded names when
    // they are first asked for.
    const std::unordered_map<std::string_view, std::uint32_t> &ByName(Comparison comparison);
    // Puts `member` into the group of its folded name.
    void AddFolded(Member member);

    // How the index folds names: whatever the system's own rule.
    static constexpr FileNaming kFolding{kNativePathSyntax, true};

    FileNaming m_naming;
    // The paths' text, one after another in large blocks, where the views below point: a
    // tree's many paths cost a few allocations and lie close together.
    std::vector<std::unique_ptr<char[]>> m_blocks;
    size_t m_blockUsed = 0, m_blockSize = 0;
    std::unordered_map<std::string_view, std::uint32_t> m_byName[kComparisons]; // name → group
    TextSet m_paths;
    std::vector<Group> m_groups;
    std::unordered_map<std::uint32_t, ByFolderName> m_byFolderAboveNext; // by group
    std::unordered_map<std::string_view, std::uint32_t> m_folderNumbers[kComparisons];
    // Until the folded names' groups are made, the group of each file's name as spelled,
    // in the walk's order: what they are made from, in that order, which is their members'.
    std::vector<std::uint32_t> m_spelledGroupOfFile;
    bool m_folded = false;
    size_t m_filesSorted = 0, m_filesFolded = 0;
};
