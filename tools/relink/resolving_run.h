// One run of relink or locate around the Relinker: the folders to search listed once,
// the moves remembered from earlier runs taken up, the component loaded, every entry
// resolved, and what the run learned kept for the next one.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/relink/path_list.h"
#include "tools/relink/relink_settings.h"
#include "tools/relink/relinker.h"
#include "tools/relink/search_walk.h"

// Resolves `paths` into `outcomes` (one each, in order), searching the files that `walk`
// finds. The tool's exit status when the run could not be made (the component unavailable), with
// the reason on standard error. Otherwise, whatever the outcomes: kExitDone, or
// kExitNotStored when the moved trees remembered could not be read, or those it learned
// could not be remembered (said on standard error too); the outcomes hold either way, and
// the run goes on to write them.
// `declinedBefore` as Relinker::Run takes it. An interrupted run keeps what it learned
// all the same, and tells in `interruptedAt` where it was (Relinker::InterruptedAt); a
// dry run keeps nothing.
// `metadataOf` and `identityOf` as Relinker::Run takes them.
// `folders` are the paths of folders that the lists name beside their files (where an
// editor keeps what it makes for a project), resolved once the entries are, into
// `folderOutcomes` (one each, in order): valid where the folder is there, else moved where
// a moved tree that the run learned or remembered puts it and a folder is there, else
// missing. A folder is never searched for by its name, nor asked for: it holds what the
// editor makes again, and a folder of its name elsewhere says nothing of being the one.
int ResolveAll(const RelinkSettings &settings, SearchWalk &walk, const PathList &paths, RelinkOutcomes &outcomes,
               const std::vector<bool> &declinedBefore = {}, std::optional<size_t> *interruptedAt = nullptr,
               const std::function<EntryMetadata(size_t)> &metadataOf = {},
               const std::function<ContentIdentity(size_t)> &identityOf = {},
               const std::vector<std::string> &folders = {}, std::vector<RelinkOutcome> *folderOutcomes = nullptr);

// The line that ends every run on standard error: how many entries, how many of each
// outcome (one resolution per entry), and how long it took, after `messagePrefix`, as
// "korvane relink: 12 entries: 3 valid, 6 moved, 3 declared gone (0.02 s)".
// A `note` ends the line after a semicolon: "...(0.02 s); dry run: nothing written".
std::string SummaryLine(std::string_view messagePrefix, const std::vector<Resolution> &resolutions, double seconds,
                        std::string_view note = {});
