// What the component's Locate would find under its remembered locations, told before
// asking it: Locate opens its dialog when it finds nothing, and the tool asks the user
// only after everything else was tried, and only as far as the user allows.
//
// The tool tracks the component's locations for the run's category and the default
// category as Locate searches them: those remembered when the run began, and those
// added during it (by the tool, and for each pick by the component itself).
#pragma once

#include <optional>
#include <string>
#include <vector>

class ComponentSearch {
public:
    // `category`: the run's category; none searches the default category alone, as
    // Locate does for a null category.
    explicit ComponentSearch(const std::optional<std::string> &category);

    // The first location, newest first, under which `fileName` exists now; none when
    // Locate would open its dialog.
    std::optional<std::string> WouldFind(const std::string &fileName) const;

    // `location` became the newest of the run's category (a directory already among them
    // keeps its place, as in the component's store).
    void Added(const std::string &location);

private:
    bool m_bSearchesDefault;
    std::vector<std::string> m_category; // newest first
    std::vector<std::string> m_default;  // newest first
};
