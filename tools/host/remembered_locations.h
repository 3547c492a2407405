// The locations that the component remembers for the current user, read and changed in
// the registry where the component keeps them, through the component's own layout.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

struct RememberedLocation {
    std::string valueName; // the registry value that holds it
    std::string location;
};

struct RememberedCategory {
    std::string name;
    std::vector<RememberedLocation> locations; // oldest first
};

// Puts into `categories` the categories (all of them, or only `category` when it is given
// and stored) with their locations. Reading creates no key. ERROR_SUCCESS, also when
// nothing is stored, or why the locations could not be read.
LONG ReadRememberedLocations(const std::optional<std::string> &category, std::vector<RememberedCategory> &categories);

// Deletes the value that holds one location of `category`: ERROR_SUCCESS, or why not
// (ERROR_FILE_NOT_FOUND when it is not there). Creates nothing.
LONG ForgetLocation(const std::string &category, const std::string &valueName);

// Whether `category` holds `location`, byte for byte, as one read of its key tells:
// ERROR_SUCCESS with `stored` set, or why the category could not be read. Creates nothing.
LONG IsLocationStored(const std::string &category, const std::string &location, bool &stored);

// What keeps a save of `category`'s locations from being made now: why the registry update
// lock cannot be taken for writing (another holder keeps it past its wait, ...), or why the
// category's key (or, while it does not exist, its nearest parent) cannot be opened for
// writing (the user may read it but not write it); ERROR_SUCCESS when nothing does. Writes
// nothing.
LONG UpdateObstacle(const std::string &category);

// A category as the tool names it to people: the default category as "(default)".
std::string CategoryLabel(const std::string &category);

// Why the remembered locations could not be read or written, in a few words that name
// where they are kept: "/home/u/.config/korvane/registry.sqlite3: the disk is full".
std::string RegistryProblem(LONG status);
