#include "tools/host/media_file_stream.h"

#include "platform/text_conversion.h"

#include <windows.h>

#include <tfilestream.h>

namespace {

// TagLib's stream over a file opens it by its name, which it then also gives as the
// stream's: this one gives none.
class UnnamedFileStream : public TagLib::FileStream {
public:
    explicit UnnamedFileStream(const WCHAR *path) : FileStream(path, true) {}
    TagLib::FileName name() const override { return L""; }
};

} // namespace

std::unique_ptr<TagLib::IOStream> OpenMediaFileStream(const std::string &path)
{
    // TagLib opens a wide name as it is; a narrow one it would read as Latin-1, whatever the
    // code page.
    WideString wide;
    if (path.empty() || !ConvertNarrowToWide(path, wide))
        return nullptr;
    // Only a file on a disk: a name such as CON.flac may name a device, whose read waits.
    // Such a name leads to the device whatever is on the disk, so looking before TagLib
    // opens it is enough.
    HANDLE file = CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return nullptr;
    const bool onDisk = GetFileType(file) == FILE_TYPE_DISK;
    CloseHandle(file);
    if (!onDisk)
        return nullptr;
    auto stream = std::make_unique<UnnamedFileStream>(wide.c_str());
    if (!stream->isOpen())
        return nullptr;
    return stream;
}
