// Where the user's registry database lives, and making it ready to be opened.
#pragma once

#include <string>

#include "platform.h"

// Gives in `path` the user's registry database file, creating its directory and the file
// when they do not exist yet: the directory $XDG_CONFIG_HOME/korvane (or
// $HOME/.config/korvane, when XDG_CONFIG_HOME is unset, empty or not absolute) private to
// the user (0700), the file readable and writable by the user alone (0600). The variables
// are read on every call, so a process that changes them finds the database they name.
// Answers ERROR_SUCCESS, or ERROR_CANTOPEN when no home is known or the directory or the
// file cannot be made.
LONG PrepareRegistryDatabaseFile(std::string &path);
