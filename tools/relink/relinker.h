// Relinking the entries of one run, all of them together, in the order that asks the
// user least and never takes a doubtful answer:
//
//   1. the path itself, when it still exists;
//   2. where a moved tree that this run or an earlier one learned puts it;
//   3. the file that the search of the asked folders chooses (taught to the component
//      with AddLocation, then answered by Locate);
//   4. the component's Locate, when it would find the name under a remembered location;
//      an answer whose folder has another name than the entry's, and does not resemble
//      it, is uncertain;
//   5. once every entry had its turn, steps 2 to 4 again for what is still missing, as
//      long as that teaches more: a tree learned late also serves the entries before it;
//   6. one question for each old folder whose entries the evidence left ambiguous or
//      uncertain: which of their candidates' folders it became; the answer is a pick for
//      each of those entries whose name is in the folder chosen;
//   7. the locate dialog, for what is still missing, as far as the user allows: opened
//      where a moved tree that the run knows puts the entry's folder, when one does. A
//      cancel declines the entry and the rest of its old folder; a cancel right after
//      another declines every entry left, as the dialog's title offers. An entry that the
//      user declined in an earlier run is not asked for again.
//
// What the folders say (folder_evidence.h) is weighed at every step but the first: a
// file in a folder where one of the entry's own folders exists beside it under its own
// name is not the entry's file, whatever found it, and a moved tree that maps a folder
// onto another while the first exists beside it is not followed, nor learned.
//
// A moved tree is learned from a search's choice, from an answer that shares the file's
// name and its folder's name (or a resembling one) with the entry, and from a pick;
// never from an uncertain answer.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <korvane/korvane.h>
#include "tools/relink/component_search.h"
#include "tools/relink/folder_evidence.h"
#include "tools/relink/candidate_tags.h"
#include "tools/relink/folder_tree.h"
#include "tools/relink/kept_texts.h"
#include "tools/relink/moved_roots.h"
#include "tools/relink/path_list.h"
#include "tools/relink/relink_outcomes.h"
#include "tools/relink/relink_settings.h"
#include "tools/relink/resolution.h"
#include "platform/text_conversion.h"
#include "tools/host/path_probe.h"
#include "tools/relink/tree_index.h"

class Progress;

// How a run compares names: as the system does, or whatever their case with
// settings.ignoreCase.
FileNaming RunNaming(const RelinkSettings &settings);

class Relinker {
public:
    // Uses `locator`, `index` (none without search folders), `roots` and `search` for as
    // long as it lives, with `settings` (their search folders and moves are the caller's
    // to list and take up: `index` and `roots`).
    Relinker(ILocateMedia &locator, const RelinkSettings &settings, TreeIndex *index, MovedRoots &roots,
             ComponentSearch &search);

    // The outcome of each of `paths`, in their order. Messages go through `progress`.
    // `declinedBefore` (none, or one for each path) tells the entries that the user
    // declared gone in an earlier run: no dialog asks for them, and they are gone unless
    // found otherwise. With `declineDeclaresGone`, those declined now are gone too.
    // `metadataOf` (none, or one that answers for each path's index) tells what the
    // playlist says of an entry, asked only where a choice needs it; `identityOf` (none
    // where no playlist of the run keeps any) what it keeps of the bytes of the entry's
    // file alone, which it must say as `metadataOf` does.
    RelinkOutcomes Run(const PathList &paths, Progress &progress, const std::vector<bool> &declinedBefore = {},
                       const std::function<EntryMetadata(size_t)> &metadataOf = {},
                       const std::function<ContentIdentity(size_t)> &identityOf = {});

    // When the last Run was interrupted: the entry (an index of its paths) that it was
    // resolving or asking for then, or paths.size() when every entry had had its turn.
    std::optional<size_t> InterruptedAt() const { return m_interruptedAt; }

private:
    struct Answer {
        Resolution resolution;
        std::string path;
    };

    // Whether `path` exists, and whether the folder `folder` does: from several threads at
    // once where the tests wait on a share. `tested` (when given) is set where the disk was
    // asked, rather than what the run knew.
    bool Exists(std::string_view path, bool *tested = nullptr);
    bool FolderExists(std::string_view folder, bool *tested = nullptr);
    // Whether `folder` is known to be gone, without a test.
    bool KnownGone(std::string_view folder);
    RelinkOutcome WithoutDialog(size_t entry, std::string_view path);
    RelinkOutcome FromMoves(size_t entry, std::string_view path);
    // `notTaken`: the files of the name that the search did not take for the entry.
    RelinkOutcome Judged(size_t entry, std::string_view path, const Answer &answer,
                         const std::vector<std::string> &notTaken = {});
    // What the folders of `candidate` (a path of this system) say of it for `path`.
    FolderJudgement JudgeFolders(std::string_view path, std::string_view candidate, FileNaming naming);
    MovedRoots::MoveTrust FollowsMove(const TreeMove &move);
    FileNaming NamingOfAnswer(const std::string &answer);
    Answer Ask(std::string_view path, const WideString &description);
    bool Teach(const std::string &directory);
    // Whether the run is interrupted now; the first time, at the `entry`th path.
    bool Interrupted(size_t entry);
    void Learn(std::string_view path, std::string_view answer);
    void Settle(const PathList &paths, RelinkOutcomes &outcomes);
    // The entries that the user declined, among those not declined before.
    std::vector<size_t> AskTheUser(const PathList &paths, const std::vector<bool> &declinedBefore,
                                   RelinkOutcomes &outcomes);
    // Asks settings.chooseFolder about the entries left ambiguous or uncertain.
    void AskForFolders(const PathList &paths, RelinkOutcomes &outcomes, Progress &progress);
    std::string DialogPath(std::string_view path) const;
    WideString DialogDescription(std::string_view path, size_t number, size_t count, bool offerToSkipAll) const;

    FileNaming m_naming;
    ILocateMedia &m_locator;
    TreeIndex *m_index;
    MovedRoots &m_roots;
    ComponentSearch &m_search;
    std::string m_messagePrefix;
    std::optional<WideString> m_category;
    std::string m_description;
    WideString m_filter;
    bool m_bFollowMoves;
    bool m_bDialogs;
    bool m_bTrustNames;
    bool m_bDeclineDeclaresGone;
    std::optional<size_t> m_maxDialogs;
    bool m_bDryRun;
    std::function<bool()> m_interrupted;
    std::function<FolderAnswer(const FolderQuestion &)> m_chooseFolder;
    std::optional<size_t> m_interruptedAt;
    std::vector<bool> m_notAsked; // entries that cannot even be asked for
    // Looks a text up by a view of it, without a copy.
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    // Whether each folder of an entry or a candidate exists: a list's entries share their
    // folders, and no file is in a folder that is not there. Looked up by a view of the
    // path, without a copy of it; only the folders asked for are kept here, each
    // at most as long as the path that asked, so that a deep path costs no copy of each of
    // its parents, and their names lie one after another, without a heap block each.
    std::unordered_map<std::string_view, bool> m_folderExists; // its keys kept in m_folderNames
    KeptTexts m_folderNames;
    // Of m_folderExists and m_parents, which the tests of several places at once share.
    std::mutex m_knowledgeLock;
    // Whether the file system of each folder that held an answer ignores case: looked at
    // once for each folder.
    std::unordered_map<std::string, bool, TextHash, std::equal_to<>> m_folderIgnoresCase;
    // What was found of the parents on the way to them, one component each: a folder
    // by its parent's number and its own name.
    FolderTree m_parents;
    // Where the tests of the entries' folders and files are made, one lookup each where
    // they share their folders.
    PathProbe m_probe;
    FolderEvidence m_evidence;
    CandidateTags m_tags;
    MovedRoots::MoveJudge m_soundMove;
    size_t m_learnings = 0; // how often a tree was learned, to tell when a pass taught something
};
