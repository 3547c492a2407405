// Where the user's registry database lives, and making it ready to be opened.
#pragma once

#include <string>

#include "platform/platform.h"

struct RegistryDatabaseFile {
    std::string path;
    // False when the user may read the file but not write it: it is opened read-only.
    bool writable = true;
};

// Gives the user's registry database file, creating its directory and the file when they
// do not exist yet: the directory $XDG_CONFIG_HOME/korvane (or $HOME/.config/korvane, when
// XDG_CONFIG_HOME is unset, empty or not absolute) private to the user (0700), the file
// readable and writable by the user alone (0600). The variables are read on every call, so
// a process that changes them finds the database they name.
//
// Another user could swap a database in a directory they own or may write to, and steer
// what the component finds: a directory or file that is not the user's own is refused
// (ERROR_INVALID_OWNER), as is a file that is not a regular one (ERROR_BADDB); the user's
// own with looser modes are tightened to the user alone. ERROR_CANTOPEN when no home is
// known or the directory or the file can neither be made nor opened.
LONG PrepareRegistryDatabaseFile(RegistryDatabaseFile &file);

// The file PrepareRegistryDatabaseFile gives, named without touching anything: for
// messages to people. Empty when no home is known.
std::string RegistryDatabasePath();
