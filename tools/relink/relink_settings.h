// How one run of the relink engine resolves its entries: the few choices it reads,
// whichever command asked for the run.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tools/relink/folder_question.h"

struct RelinkSettings {
    // Begins every line that the run writes on standard error: "korvane relink: ".
    std::string messagePrefix;
    // The component's category; none: the default category alone, as Locate searches it
    // for a null category. An empty one names the default category too.
    std::optional<std::string> category;
    // Names the media in the locate dialog's title, before where the entry was; empty:
    // the title says where it was alone.
    std::string description;
    // The locate dialog's file types, "Display|*.ext;*.ext|...|"; empty: none given.
    std::string filter;
    // The folders whose files are searched for a missing entry; none: no search.
    std::vector<std::string> searchDirectories;
    // Moved trees learned from answers, remembered from earlier runs, and kept for the next.
    bool followMoves = true;
    // Whether the user is asked, in the component's dialog, for what is still missing;
    // at most `maxDialogs` times when that is given.
    bool dialogs = true;
    std::optional<size_t> maxDialogs;
    // Whether the entries that the user declines in the dialogs are declared gone (relink
    // remembers them, and asks no more for them) rather than left missing.
    bool declineDeclaresGone = false;
    // An answer found only by its file's name is taken all the same (still uncertain).
    bool trustNames = false;
    // Names that differ only in letter case are one name, as on a file system that
    // ignores case. Without it a searched folder, and the folder of a component's answer,
    // are each looked at once to tell.
    bool ignoreCase = false;
    // A dry run teaches the component nothing: a search's choice is taken without adding
    // its folder to the component's locations, which the component would keep.
    bool dryRun = false;
    // Asked as the run goes: once it answers true, the run stops where it is. No dialog
    // opens any more, the one open answers as a cancel that declines nothing, and the
    // entries not settled yet stay missing. None: the run is never interrupted.
    std::function<bool()> interrupted;
    // Asks the user, once for each old folder whose entries the evidence left ambiguous or
    // uncertain, which of their candidates' folders it became; asked after every other step
    // and before the locate dialogs. None: nobody is asked, and such entries stay as they are.
    std::function<FolderAnswer(const FolderQuestion &)> chooseFolder;
};
