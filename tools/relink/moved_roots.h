// Where moved media trees went: learned during a run from the answers to earlier
// paths (files that the user picked or that were found elsewhere), and remembered from
// earlier runs.
//
// When the user picks /new/A/b/x.wav for /old/A/b/x.wav, the two paths share the
// trailing part A/b/x.wav, so the tree that was at /old is now at /new: a later
// /old/A/c/y.wav is looked for at /new/A/c/y.wav.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "store/ordered_tests.h"
#include "tools/host/path_components.h"

// One moved tree: what was at `from` (a prefix of a path as written) is at `to` (a path of
// this system) now. Both end with a separator.
struct TreeMove {
    std::string from;
    std::string to;
};

class MovedRoots {
public:
    explicit MovedRoots(FileNaming naming) : m_naming(naming) {}

    // Learns the moved root that `picked` (a path of this system), where the file of
    // `requested` (a path as written) turned out to be, shows. Learns nothing, and
    // answers false, when the two share no trailing component (the user picked a file of
    // another name) or when either root would be empty. A tree may have gone to several
    // places (a library split over two disks): each is kept, and learning one again makes
    // it the latest.
    bool Learn(std::string_view requested, std::string_view picked);

    // Takes a move remembered from an earlier run, older than all that this run learns.
    // False when `from` names no root (no component).
    bool Remember(const TreeMove &move);

    // Whether a move may be followed: asked once for each move, whose answer stands for as
    // long as the roots live; none follows every move. A move that shows a folder renamed
    // past recognition, or regrouped into another (an artist's album into Compilations/),
    // may say no more of the folder's other files than that they may be there: each place
    // it gives is then followed only where the place's own evidence confirms it.
    enum class MoveTrust { Refused, Followed, FollowedWhereConfirmed };
    using MoveJudge = std::function<MoveTrust(const TreeMove &)>;
    // Whether a place is there. Where it is there under another spelling only (the
    // walk's file of another case), `spelled` names it so, and that spelling is the
    // answer. Called from several threads at once when the tests wait on a share
    // (store/ordered_tests.h), each with a place of its own.
    using PlaceTest = std::function<TestOutcome(const std::string &place, std::optional<std::string_view> &spelled)>;
    // Whether the evidence of an answer found there allows it, and with `confirm` (a move
    // followed only where confirmed) confirms it; asked of every answer found, on the
    // calling thread alone.
    using PlaceConfirms = std::function<bool(const std::string &answer, bool confirm)>;

    // The places where `path` may be now: under each moved root that `path` lies in and
    // that `sound` lets it follow, the longest old root first and, between equal ones, the
    // latest learned first. The rest of the path is kept as it is and, where it has
    // separators of its own syntax that the system does not write, also tried with them
    // made the system's.
    std::vector<std::string> Candidates(std::string_view path, const MoveJudge &sound = {}) const;

    // The answer at the first of the places that Candidates gives where `there` finds it
    // and `confirms` allows it (confirms it, where the move asks for that); none when
    // there is none.
    // The places are tested as FirstAccepted tests its candidates: in turn on a local
    // disk, each made in the one text of the call's own; several at once on a share, where
    // the answer stays the one that the tests in turn give. Not to be called again from
    // within `there` or `confirms`.
    std::optional<std::string> FirstCandidate(std::string_view path, const PlaceTest &there,
                                              const PlaceConfirms &confirms, const MoveJudge &sound = {}) const;

    // The moves learned by Learn, in the order learned.
    std::vector<TreeMove> Learned() const;

private:
    struct Root {
        TreeMove move;
        size_t components;                      // of the old root
        size_t stamp;                           // later learned, larger
        bool learned;                           // in this run, not remembered
        mutable std::optional<MoveTrust> trust; // what the judge said of it
    };

    // A root that a path lies in, and where the rest of the path starts after it.
    struct Match {
        size_t root; // into m_roots
        size_t rest;
    };
    // The roots that the paths of one directory lie in, in the order they are tried, and
    // the directory's own key (its folded components), by which a new root tells which
    // directories it changes.
    struct DirectoryMatches {
        std::string key;
        std::vector<Match> matches;
    };
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };

    // The key of a root: its leading separators and its components, folded as `names`
    // compares them (an old root written on Windows whatever the case of its names).
    static std::string KeyOf(size_t leadingSeparators, const std::vector<PathComponent> &components, size_t count,
                             FileNaming names);
    void Put(std::string key, Root root);
    DirectoryMatches Matching(std::string_view path) const;
    // The roots that `path` lies in, in the order they are tried; valid until the next
    // lookup or the next root learned.
    const std::vector<Match> &MatchesOf(std::string_view path) const;
    // Makes in `candidate` the place where `path` may be now under `match`'s root, with
    // the rest of the path as it is or, when `native`, with the system's separators.
    void Place(std::string_view path, const Match &match, bool native, std::string &candidate) const;
    // Whether the rest of `path` after `match`'s root has a separator of its own syntax
    // that the system does not write.
    bool HasForeignSeparator(std::string_view path, const Match &match) const;

    FileNaming m_naming;
    std::vector<Root> m_roots;
    // The roots of each old root's key, as indices into m_roots.
    std::unordered_map<std::string, std::vector<size_t>> m_byKey;
    size_t m_nextStamp = 0;
    size_t m_deepest = 0; // the most components of any old root
    // Whether some old root has as many components as an index: a path is looked up only
    // by the leading parts that some root could be.
    std::vector<bool> m_rootLengths;
    // What the files of each directory (as spelled) matched when last looked up: a
    // list's entries share their folders, and most come this way. A new root drops the
    // directories inside it.
    mutable std::unordered_map<std::string, DirectoryMatches, TextHash, std::equal_to<>> m_byDirectory;
    // Lookups since the last new root: a new root looks through the directories only
    // when fewer of them are kept than the lookups paid for, and else drops them all, so
    // that a run learning a root at every path stays linear.
    mutable size_t m_lookupsSinceChange = 0;
    // The places that FirstCandidate tries for a path: a root that it lies in, with the
    // rest of the path as it is or with the system's separators, and whether the move is
    // followed only where confirmed.
    struct TriedPlace {
        Match match;
        bool native;
        bool confirm;
    };
    // Calls `each` with every place of `path` in the order tried, until it answers true.
    void ForEachPlace(std::string_view path, const MoveJudge &sound,
                      const std::function<bool(const TriedPlace &)> &each) const;

    mutable std::vector<TriedPlace> m_places; // FirstCandidate's, reused from one path to the next
    mutable std::vector<std::optional<std::string_view>> m_spelled; // the same, for what `there` said
    mutable std::vector<std::optional<TestOutcome>> m_outcomes;     // the same, for each place's test
    mutable DirectoryMatches m_uncached;                            // the matches of a path without a file name
    mutable std::string m_scratch; // where FirstCandidate's tests in turn make their places
};
