#include "tools/host/media_file_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <tfilestream.h>

std::unique_ptr<TagLib::IOStream> OpenMediaFileStream(const std::string &path)
{
    // Opened without waiting (a pipe's open waits for a writer), and read only once the
    // open file is known to be a regular one, so that another program's pipe or device put
    // in its place meanwhile is never read either. A stream over a descriptor has no name.
    const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return nullptr;
    struct stat status;
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(descriptor);
        return nullptr;
    }
    auto stream = std::make_unique<TagLib::FileStream>(descriptor, true);
    if (!stream->isOpen()) {
        // The stream did not take the descriptor over.
        close(descriptor);
        return nullptr;
    }
    return stream;
}
