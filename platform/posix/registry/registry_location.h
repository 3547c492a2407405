// Where the user's registry database lives, and making it ready to be opened.
#pragma once

#include <string>

#include "platform/platform.h"

struct RegistryDatabaseFile {
    std::string path;
    // False when the user may read the file but not write it, or the directory holds no new
    // file (a read-only folder or file system): it is opened read-only.
    bool writable = true;
    // Opened as a file that nobody changes: a read-only directory, where SQLite could make
    // neither the shared memory file that WAL mode reads through nor a journal, and no
    // write-ahead log left beside the file that only that memory could read.
    bool immutable = false;
    // False on a network file system, where the processes that use the file may run on
    // different machines and so share no memory: WAL mode is not safe there, and the
    // database keeps a rollback journal instead.
    bool sharedMemory = true;
    // The lock file in which updates wait their turn (registry_update_queue.h).
    std::string queuePath;
};

// Whether the processes using a file on the file system of statfs's `fileSystemType` share
// the memory of one machine: not on NFS, SMB/CIFS, FUSE (sshfs among them) and other
// network file systems.
bool SharesMemoryBetweenProcesses(long fileSystemType);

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
