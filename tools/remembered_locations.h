// The locations that the component remembers for the current user, read and changed in
// the registry where the component keeps them, through the component's own layout.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct RememberedLocation {
    std::string valueName; // the registry value that holds it
    std::string location;
};

struct RememberedCategory {
    std::string name;
    std::vector<RememberedLocation> locations; // oldest first
};

// The categories (all of them, or only `category` when it is given and stored) with
// their locations. Reading creates no key for a category that is not stored.
std::vector<RememberedCategory> ReadRememberedLocations(const std::optional<std::string> &category);

// Deletes the value that holds one location of `category`. False when it could not be
// deleted.
bool ForgetLocation(const std::string &category, const std::string &valueName);

// A category as the tool names it to people: the default category as "(default)".
std::string CategoryLabel(const std::string &category);
