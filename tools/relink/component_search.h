// What the component's Locate would find under its remembered locations, told before
// asking it: Locate opens its dialog when it finds nothing, and the tool asks the user
// only after everything else was tried, and only as far as the user allows.
//
// The tool keeps the component's locations of the run's category and of the default
// category as Locate has them: those remembered when the run began, and those added
// during it (by the tool, and for each pick by the component itself). It searches them as
// Locate searches its store, through the one search of store/location_search.h.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "store/location_list.h"

class ComponentSearch {
public:
    // `category`: the run's category; none searches the default category alone, as
    // Locate does for a null category.
    explicit ComponentSearch(const std::optional<std::string> &category);

    // What Locate would find for `fileName` under the locations; none when Locate would
    // open its dialog.
    std::optional<std::string> WouldFind(const std::string &fileName) const;

    // `location` became the newest of the run's category (a directory already among them
    // keeps its place, as in the component's store).
    void Added(const std::string &location);

private:
    std::optional<std::string> m_category;
    // The run's category and the default category, by name.
    std::map<std::string, LocationList, std::less<>> m_lists;
};
