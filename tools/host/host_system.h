// What the tool needs of the system it runs on, beyond the component: its file names,
// files and folders, its standard streams, its terminal. The build picks posix/ or
// win32/.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "tools/host/path_components.h"

// How the running system names files.
extern const FileNaming kFileNaming;

// Whether a file or a directory exists at `path` (narrow text, as the component takes
// it): the same test that the component makes.
bool PathExists(const std::string &path);

// Whether the system takes `path` (narrow text) as a path at all: a longer one than its
// limit (PATH_MAX on Linux; MAX_PATH on Windows, whose narrow calls the tool and the
// component make take no longer one) names no file here, and a search for it would find
// nothing.
bool FitsThePathLimit(std::string_view path);
// The limit, in bytes of narrow text, for messages.
extern const size_t kLongestPath;

enum class PathKind { Missing, File, Directory, Other };

// What is at `path`, following a symbolic link.
PathKind KindOfPath(const std::string &path);

// `path` made absolute against the working directory; as it is when it is absolute
// already or when the system cannot tell.
std::string AbsolutePath(const std::string &path);

// The file that `path` names once every symbolic link on the way to it is followed: the
// file that a rewrite must replace, so that a link stays a link. `path` itself when it
// names nothing yet, or when the system cannot tell.
std::string LinkTarget(const std::string &path);

// Calls `take` with the full path of every file under `directory` (with its trailing
// separator), at any depth. A linked folder is not entered, so that a link back up the
// tree cannot make the walk endless; an unreadable folder is passed over.
void ListFilesUnder(const std::string &directory, const std::function<void(std::string path)> &take);

// Which file an open stream or a path is, to tell when two names are one file.
struct FileIdentity {
    unsigned long long device = 0;
    unsigned long long file = 0;
    bool operator==(const FileIdentity &) const = default;
};
std::optional<FileIdentity> IdentityOfFile(const std::string &path);
// Standard input (0) or output (1), when it is a file on disk.
std::optional<FileIdentity> IdentityOfStandardStream(int stream);

// Puts `content` in place of the file `target` at once: it is written to a new file
// beside the target, flushed to the disk (when there is an old file to keep), given the
// target's permissions and only then renamed over it, so that a run that fails or is
// killed halfway leaves the old file whole. With `backup`, the old file stays under that
// name. False, with `problem` saying why, when the target was not replaced; the old file
// is then as it was.
bool ReplaceFileContent(const std::string &target, std::string_view content, const std::string *backup,
                        std::string &problem);

// Text between UTF-8, in which M3U8 playlists and file URIs spell names, and the
// system's narrow text, in which the component and the file system take them. Linux's
// narrow text is UTF-8, so both pass the bytes unchanged; Windows' is the ANSI code
// page. False when a character has no exact form in the other (such a name cannot be
// reached, or written, without naming another file).
bool Utf8ToSystemText(std::string_view utf8, std::string &text);
bool SystemTextToUtf8(std::string_view text, std::string &utf8);

// Makes standard input pass its bytes unchanged, so that CR LF and NUL reach the tool as
// they are; in NUL mode standard output too.
void PrepareStandardStreams(bool nullSeparated);

// Whether standard error is a terminal, which a person watches.
bool StandardErrorIsTerminal();
