// The walk of the folders that a run searches, made on a thread of its own from the run's
// start: on a large library the walk is most of what the run waits for, and meanwhile the
// run reads its playlists, the registry and the component.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tools/host/progress.h"
#include "tools/relink/relink_settings.h"
#include "tools/relink/tree_index.h"

class SearchWalk {
public:
    // The walk of the folders that `settings` names to search, started; none, with the
    // reason on standard error, when one of them is not a directory. A folder given twice,
    // or inside another one given, is walked once. Without search folders the walk finds
    // nothing, at once.
    static std::unique_ptr<SearchWalk> Start(const RelinkSettings &settings);

    // A walk whose files were not taken is ended where it is.
    ~SearchWalk();
    SearchWalk(const SearchWalk &) = delete;
    SearchWalk &operator=(const SearchWalk &) = delete;

    // The files under the searched folders, once the walk is over, `progress` showing how
    // far it has come meanwhile; none without search folders. Their names compare as the
    // run's naming says or, when every searched folder is on a file system that ignores
    // case, whatever their case (case_probe.h). An interruption of the run ends the walk
    // where it is: the run then resolves nothing more, and the files are not all there.
    // Called once.
    std::unique_ptr<TreeIndex> Index(Progress &progress);

private:
    struct Walker;
    explicit SearchWalk(std::unique_ptr<Walker> walker);
    std::unique_ptr<Walker> m_walker;
};
