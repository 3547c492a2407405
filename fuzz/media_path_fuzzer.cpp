// Dividing any path into its directory part and its file-name part, in the syntax of hosts'
// paths and in the running system's own. Locate searches the file-name part under each
// location, and records the directory part of a picked file as a location.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "locator/media_path.h"

namespace {

bool IsSeparator(char c, const PathSyntax &syntax) { return syntax.separators.find(c) != std::string_view::npos; }

void CheckSplit(std::string_view path, const PathSyntax &syntax)
{
    std::string directory, fileName;
    SplitMediaPath(path, directory, fileName, syntax);
    Require(directory + fileName == path, "the directory part followed by the file-name part is the path");
    Require(fileName.find_first_of(syntax.separators) == std::string::npos, "the file-name part holds no separator");
    const bool drive = syntax.driveLetters && directory.size() == 2 && directory[1] == ':';
    Require(directory.empty() || drive || IsSeparator(directory.back(), syntax),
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
    CheckSplit(path, kMediaPathSyntax);
    CheckSplit(path, kNativePathSyntax);
    return 0;
}
