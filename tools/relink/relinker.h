// Relinking the entries of one run, all of them together, in the order that asks the
// user least and never takes a doubtful answer:
//
//   1. the path itself, when it still exists;
//   2. where a moved tree that this run or an earlier one learned puts it;
//   3. the file that the search of the asked folders chooses (taught to the component
//      with AddLocation, then answered by Locate);
//   4. the component's Locate, when it would find the name under a remembered location;
//      an answer whose folder has another name than the entry's is uncertain;
//   5. once every entry had its turn, steps 2 to 4 again for what is still missing, as
//      long as that teaches more: a tree learned late also serves the entries before it;
//   6. the locate dialog, for what is still missing, as far as the user allows.
//
// A moved tree is learned from a search's choice, from an answer that shares the file's
// name and its folder's name with the entry, and from a pick; never from an uncertain
// answer.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <korvane/korvane.h>
#include "tools/relink/component_search.h"
#include "tools/relink/folder_tree.h"
#include "tools/relink/moved_roots.h"
#include "tools/relink/relink_settings.h"
#include "tools/relink/resolution.h"
#include "platform/text_conversion.h"
#include "tools/relink/tree_index.h"

class Progress;

struct RelinkOutcome {
    Resolution resolution = Resolution::Missing;
    // The path that opens now; for an entry not resolved, the path as given (with
    // trustNames, an uncertain entry's answer).
    std::string path;
    // What was not taken: an uncertain entry's answer, an ambiguous entry's candidates.
    std::vector<std::string> candidates;
};

class Relinker {
public:
    // Uses `locator`, `index` (none without search folders), `roots` and `search` for as
    // long as it lives, with `settings` (their search folders and moves are the caller's
    // to list and take up: `index` and `roots`).
    Relinker(ILocateMedia &locator, const RelinkSettings &settings, TreeIndex *index, MovedRoots &roots,
             ComponentSearch &search);

    // The outcome of each of `paths`, in their order. Messages go through `progress`.
    std::vector<RelinkOutcome> Run(const std::vector<std::string_view> &paths, Progress &progress);

private:
    struct Answer {
        Resolution resolution;
        std::string path;
    };

    bool Exists(std::string_view path);
    bool FolderExists(std::string_view folder);
    RelinkOutcome WithoutDialog(std::string_view path);
    RelinkOutcome FromMoves(std::string_view path);
    RelinkOutcome Judged(std::string_view path, const Answer &answer);
    Answer Ask(std::string_view path, const WideString &description);
    bool Teach(const std::string &directory);
    void Learn(std::string_view path, std::string_view answer);
    void Settle(const std::vector<std::string_view> &paths, std::vector<RelinkOutcome> &outcomes);
    void AskTheUser(const std::vector<std::string_view> &paths, std::vector<RelinkOutcome> &outcomes);
    WideString DialogDescription(std::string_view path, size_t number, size_t count) const;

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
    std::optional<size_t> m_maxDialogs;
    std::vector<bool> m_notAsked; // entries that cannot even be asked for
    // Whether each folder of an entry or a candidate exists: a list's entries share their
    // folders, and no file is in a folder that is not there. Looked up by a view of the
    // path, without a copy of it; only the folders asked for are kept here, each
    // at most as long as the path that asked, so that a deep path costs no copy of each of
    // its parents.
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    std::unordered_map<std::string, bool, TextHash, std::equal_to<>> m_folderExists;
    // What was found of the parents on the way to them, one component each: a folder
    // by its parent's number and its own name.
    FolderTree m_parents;
    size_t m_learnings = 0; // how often a tree was learned, to tell when a pass taught something
};
