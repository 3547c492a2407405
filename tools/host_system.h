// What the tool needs of the system it runs on, beyond the component: its file names,
// its standard streams, its terminal. The build picks posix/ or win32/.
#pragma once

#include <string>

#include "moved_roots.h"

// How the running system names files.
extern const FileNaming kFileNaming;

// Whether a file or a directory exists at `path` (narrow text, as the component takes
// it): the same test that the component makes.
bool PathExists(const std::string &path);

// `path` made absolute against the working directory; as it is when it is absolute
// already or when the system cannot tell.
std::string AbsolutePath(const std::string &path);

// Makes standard input pass its bytes unchanged, so that CR LF and NUL reach the tool as
// they are; in NUL mode standard output too.
void PrepareStandardStreams(bool nullSeparated);

// Whether standard error is a terminal, which a person watches.
bool StandardErrorIsTerminal();
