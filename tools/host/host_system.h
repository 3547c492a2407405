// What the tool needs of the system it runs on, beyond the component: its file names,
// files and folders, its standard streams, its terminal. The build picks posix/ or
// win32/.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <string_view>

#include "tools/host/path_components.h"

// How the running system names files.
extern const FileNaming kFileNaming;

// Whether a file or a directory exists at `path` (narrow text, as the component takes
// it): the same test that the component makes.
bool PathExists(const std::string &path);

// Whether the component's dialog can reach the user at all: on Linux a display is named
// (DISPLAY or WAYLAND_DISPLAY), without which the component opens none; on Windows, always.
bool DialogsCanReachTheUser();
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

// The names of the folders in `directory` (with or without its trailing separator), links
// to folders left out as the walk leaves them; none when it cannot be read.
std::vector<std::string> FoldersIn(const std::string &directory);

// Which file an open stream or a path is, to tell when two names are one file.
struct FileIdentity {
    unsigned long long device = 0;
    unsigned long long file = 0;
    bool operator==(const FileIdentity &) const = default;
};
std::optional<FileIdentity> IdentityOfFile(const std::string &path);
// Standard input (0) or output (1), when it is a file on disk.
std::optional<FileIdentity> IdentityOfStandardStream(int stream);

// What a file was when it was read: which file, its size and the time it was last
// written, to tell whether another program has written it since.
struct FileState {
    FileIdentity identity;
    unsigned long long size = 0;
    long long modified = 0; // in the system's own units, finer than a second
    bool operator==(const FileState &) const = default;
};
std::optional<FileState> StateOfFile(const std::string &path);

// How ReplaceFileContent replaces a file.
struct Replacement {
    // Where the old file stays, when it is kept.
    const std::string *backup = nullptr;
    // What the old file was when it was read: it is replaced only while it still is, so
    // that neither another program's save nor another run's result is replaced unseen,
    // nor becomes the backup; Open and Commit each look. Without one, whatever is at the
    // target is replaced.
    const FileState *expected = nullptr;
};

// A file put in place of the file `target` at once, written a piece at a time: it is
// written to a new file beside the target, flushed to the disk (when there is an old
// file to keep), given the old file's owner, group and permissions and only then renamed
// over it, so that a run that fails or is killed halfway leaves the old file whole; a new
// file left behind by a killed run is removed by the next one. With `expected`, runs that
// replace one file take turns. A target that is a symbolic link is replaced as a name,
// the file it leads to left alone (Linux: refused when the link is another user's in a
// folder where only a file's owner may replace it, the sticky /tmp; Windows has no such
// folder). A folder, and a file that is read-only (Linux: no one may write it, or this
// user may not; Windows: its read-only attribute), is not replaced. Each step answers
// false, with `problem` saying why, when the target will not be replaced; the old file is
// then as it was, and the new one is removed when the replacement ends without Commit.
// A target that leads to a pipe or a character device (Linux: /dev/null, /dev/stdout;
// Windows: NUL, CON) is written into as it stands, with nothing renamed and no backup.
class FileReplacement {
public:
    FileReplacement();
    ~FileReplacement();
    FileReplacement(const FileReplacement &) = delete;
    FileReplacement &operator=(const FileReplacement &) = delete;

    // Looks at the target and makes the new file beside it.
    bool Open(const std::string &target, const Replacement &how, std::string &problem);
    // Appends to the new file.
    bool Write(std::string_view content, std::string &problem);
    // Puts the new file in place of the target.
    bool Commit(std::string &problem);

private:
    struct Work; // what the system needs from Open to Commit
    std::unique_ptr<Work> m_work;
    // Opens a target that is a device or a pipe to be written as it stands.
    bool OpenStream(const std::string &target, std::string &problem);
};

// The whole of `content` put in place of `target`, as FileReplacement puts it.
inline bool ReplaceFileContent(const std::string &target, std::string_view content, const Replacement &how,
                               std::string &problem)
{
    FileReplacement replacement;
    return replacement.Open(target, how, problem) && replacement.Write(content, problem) && replacement.Commit(problem);
}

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
// Whether standard input is a terminal, where a person can answer.
bool StandardInputIsTerminal();

// The next line that the user types on the terminal of standard input, without its line
// end. None at the end of the input, when it cannot be read, or once `interrupted` answers
// true (asked a few times a second while the user thinks).
std::optional<std::string> ReadTerminalLine(const std::function<bool()> &interrupted);
