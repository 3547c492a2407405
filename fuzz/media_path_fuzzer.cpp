// Dividing any path into its directory part and its file-name part, in the syntax that a
// host's path was written in and in the running system's own. Locate searches the
// file-name part under each location, and records the directory part of a picked file as
// a location.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "locator/media_path.h"

namespace {

void CheckSplit(std::string_view path, const PathSyntax &syntax)
{
    std::string directory, fileName;
    SplitMediaPath(path, directory, fileName, syntax);
    Require(directory + fileName == path, "the directory part followed by the file-name part is the path");
    Require(fileName.find_first_of(syntax.separators) == std::string::npos, "the file-name part holds no separator");
    const bool drive = syntax.driveLetters && directory.size() == 2 && directory[1] == ':';
    Require(directory.empty() || drive || syntax.IsSeparator(directory.back()),
            "the directory part is empty, a drive alone, or ends with its separator");

    // A directory part, split again, is all directory: recording a picked file's directory
    // and searching under it agree on where the name starts.
    std::string again, noName;
    SplitMediaPath(directory, again, noName, syntax);
    Require(again == directory && noName.empty(), "a directory part splits into itself and no file name");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view path(reinterpret_cast<const char *>(data), size);
    const PathSyntax written = WrittenPathSyntax(path);
    CheckSplit(path, written);
    CheckSplit(path, kNativePathSyntax);
    CheckSplit(path, kWindowsPathSyntax);

    // The directory part is read as the whole path was: the paths of one folder are read
    // alike, and what is learned of a folder serves each of its files.
    std::string directory, fileName;
    SplitMediaPath(path, directory, fileName, written);
    Require(directory.empty() || WrittenPathSyntax(directory) == written,
            "a directory part is read in the syntax of its path");
    return 0;
}
