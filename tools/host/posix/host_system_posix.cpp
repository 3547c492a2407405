#include "tools/host/host_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <vector>

// The platform's syntax (a Linux file name may hold a '\'; only '/' separates), and letter
// case counts.
const FileNaming kFileNaming{kNativePathSyntax, false};

namespace {

std::string ErrorText(const std::string &what) { return what + ": " + std::strerror(errno); }

bool WriteAll(int descriptor, std::string_view content)
{
    while (!content.empty()) {
        const ssize_t written = write(descriptor, content.data(), content.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        content.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

mode_t CurrentUmask()
{
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

} // namespace

bool PathExists(const std::string &path) { return !path.empty() && access(path.c_str(), F_OK) == 0; }

// PATH_MAX counts the terminator.
const size_t kLongestPath = PATH_MAX - 1;

bool FitsThePathLimit(std::string_view path) { return path.size() <= kLongestPath; }

PathKind KindOfPath(const std::string &path)
{
    struct stat status;
    if (path.empty() || stat(path.c_str(), &status) != 0)
        return PathKind::Missing;
    if (S_ISREG(status.st_mode))
        return PathKind::File;
    return S_ISDIR(status.st_mode) ? PathKind::Directory : PathKind::Other;
}

std::string AbsolutePath(const std::string &path)
{
    if (!path.empty() && path.front() == '/')
        return path;
    std::vector<char> buffer(4096);
    while (!getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE)
            return path;
        buffer.resize(buffer.size() * 2);
    }
    const std::string directory = buffer.data();
    return directory + (directory.back() == '/' ? "" : "/") + path;
}

std::string LinkTarget(const std::string &path)
{
    char *resolved = realpath(path.c_str(), nullptr);
    if (!resolved)
        return path;
    std::string target = resolved;
    std::free(resolved);
    return target;
}

void ListFilesUnder(const std::string &directory, const std::function<void(std::string path)> &take)
{
    DIR *folder = opendir(directory.c_str());
    if (!folder)
        return;
    std::vector<std::string> folders;
    while (const dirent *entry = readdir(folder)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        std::string path = directory + std::string(name);
        unsigned char type = entry->d_type;
        if (type == DT_UNKNOWN || type == DT_LNK) {
            // A link to a file is a file of the tree; a link to a folder is not entered.
            struct stat status;
            if (lstat(path.c_str(), &status) != 0)
                continue;
            const bool linked = S_ISLNK(status.st_mode);
            if (linked && stat(path.c_str(), &status) != 0)
                continue;
            type = S_ISREG(status.st_mode) ? DT_REG : S_ISDIR(status.st_mode) && !linked ? DT_DIR : DT_UNKNOWN;
        }
        if (type == DT_REG)
            take(std::move(path));
        else if (type == DT_DIR)
            folders.push_back(std::move(path) + '/');
    }
    closedir(folder);
    for (const std::string &inner : folders)
        ListFilesUnder(inner, take);
}

std::optional<FileIdentity> IdentityOfFile(const std::string &path)
{
    struct stat status;
    if (stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return FileIdentity{static_cast<unsigned long long>(status.st_dev), static_cast<unsigned long long>(status.st_ino)};
}

std::optional<FileIdentity> IdentityOfStandardStream(int stream)
{
    struct stat status;
    if (fstat(stream, &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return FileIdentity{static_cast<unsigned long long>(status.st_dev), static_cast<unsigned long long>(status.st_ino)};
}

bool ReplaceFileContent(const std::string &target, std::string_view content, const std::string *backup,
                        std::string &problem)
{
    const size_t slash = target.rfind('/');
    const std::string directory = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string temporary = directory + "." + name + ".korvane-XXXXXX";
    const int descriptor = mkstemp(temporary.data());
    if (descriptor < 0) {
        problem = ErrorText("cannot create a file in " + (directory.empty() ? std::string(".") : directory));
        return false;
    }
    struct stat original;
    const bool replacing = stat(target.c_str(), &original) == 0;
    const mode_t mode = replacing ? original.st_mode & 07777 : 0666 & ~CurrentUmask();
    // On the disk before the rename, so that a crash cannot leave the target's name on a
    // file not yet written; a new name has no old content to lose.
    bool done =
        WriteAll(descriptor, content) && (!replacing || fsync(descriptor) == 0) && fchmod(descriptor, mode) == 0;
    if (!done)
        problem = ErrorText("cannot write " + temporary);
    if (close(descriptor) != 0 && done) {
        problem = ErrorText("cannot write " + temporary);
        done = false;
    }
    if (done && backup) {
        // The backup is a second name of the old file, so the target's name never stops
        // naming a whole file; where names cannot be linked, the old file is renamed.
        if (unlink(backup->c_str()) != 0 && errno != ENOENT) {
            problem = ErrorText("cannot replace the backup " + *backup);
            done = false;
        } else if (link(target.c_str(), backup->c_str()) != 0 && rename(target.c_str(), backup->c_str()) != 0) {
            problem = ErrorText("cannot keep the backup " + *backup);
            done = false;
        }
    }
    if (done && rename(temporary.c_str(), target.c_str()) != 0) {
        problem = ErrorText("cannot rename " + temporary + " to " + target);
        done = false;
    }
    if (!done)
        unlink(temporary.c_str());
    return done;
}

bool Utf8ToSystemText(std::string_view utf8, std::string &text)
{
    text = utf8;
    return true;
}

bool SystemTextToUtf8(std::string_view text, std::string &utf8)
{
    utf8 = text;
    return true;
}

void PrepareStandardStreams(bool) {}

bool StandardErrorIsTerminal() { return isatty(fileno(stderr)) == 1; }
