#include "tools/host/media_tags.h"

#include "tools/host/media_file_stream.h"
#include "tools/host/read_ahead_stream.h"

#include <audioproperties.h>
#include <fileref.h>
#include <tfile.h>
#include <tpropertymap.h>

namespace {

std::string Utf8Value(const TagLib::PropertyMap &properties, const char *key)
{
    const auto found = properties.find(key);
    return found == properties.end() ? std::string() : found->second.toString(" ").to8Bit(true);
}

} // namespace

std::optional<MediaTags> ReadMediaTags(const std::string &path)
{
    std::unique_ptr<TagLib::IOStream> opened = OpenMediaFileStream(path);
    if (!opened)
        return std::nullopt;
    ReadAheadStream stream(std::move(opened));
    // Fast: the duration as the headers state it, without a pass over the audio.
    const TagLib::FileRef file(&stream, true, TagLib::AudioProperties::Fast);
    if (file.isNull())
        return std::nullopt;
    // The file's properties rather than its tag(): a WAV file's tag() is its ID3v2 chunk
    // alone, and many programs tag a WAV file in its INFO list only. The properties are
    // those of the first of the file's tags that holds anything.
    const TagLib::PropertyMap properties = file.file()->properties();
    MediaTags tags{Utf8Value(properties, "TITLE"), Utf8Value(properties, "ARTIST"), Utf8Value(properties, "ALBUM"),
                   std::nullopt};
    if (const TagLib::AudioProperties *audio = file.audioProperties(); audio && audio->lengthInMilliseconds() > 0)
        tags.seconds = audio->lengthInMilliseconds() / 1000.0;
    return tags;
}
