/*
 * Builds small FLAC and WAV files in two stages: the bare bytes are laid out by hand in memory,
 * then TagLib edits that same memory when there is text to store. Only the finished bytes go to
 * disk, so a duration that does not fit or a failed tagging throws before the path is opened. Each
 * sample rate below both turns seconds into a sample count and is stated in its header, which
 * keeps the two in agreement.
 */
#include "tests/support/tagged_media.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <stdexcept>

#include <flacfile.h>
#include <tbytevectorstream.h>
#include <tpropertymap.h>
#include <wavfile.h>

namespace {

constexpr unsigned kFlacSampleRate = 44100;
constexpr unsigned kWavSampleRate = 8000;

// Big-endian, as FLAC writes its numbers.
void AppendBigEndian(TagLib::ByteVector &bytes, std::uint64_t value, int byteCount)
{
    // The top byte goes first: 4096 in two bytes gives 10 00, and 34 in three gives 00 00 22.
    for (int shift = 8 * (byteCount - 1); shift >= 0; shift -= 8)
        bytes.append(static_cast<char>((value >> shift) & 0xFF));
}

// Little-endian, as RIFF writes its numbers.
void AppendLittleEndian(TagLib::ByteVector &bytes, std::uint32_t value, int byteCount)
{
    for (int shift = 0; shift < 8 * byteCount; shift += 8)
        bytes.append(static_cast<char>((value >> shift) & 0xFF));
}

std::uint64_t SampleCount(const MediaTags &tags, unsigned sampleRate)
{
    // 1.5 s at 44,100 gives 66,150 samples. A negative count wraps to a huge unsigned one, which
    // the callers' range checks then refuse.
    return tags.seconds ? static_cast<std::uint64_t>(std::llround(*tags.seconds * sampleRate)) : 0;
}

bool HasText(const MediaTags &tags) { return !tags.title.empty() || !tags.artist.empty() || !tags.album.empty(); }

TagLib::PropertyMap TextOf(const MediaTags &tags)
{
    TagLib::PropertyMap properties;
    const auto set = [&](const char *key, const std::string &value) {
        // An empty value adds no key, so the file lacks that tag instead of holding a blank one.
        if (!value.empty())
            properties.replace(key, TagLib::StringList(TagLib::String(value, TagLib::String::UTF8)));
    };
    set("TITLE", tags.title);
    set("ARTIST", tags.artist);
    set("ALBUM", tags.album);
    return properties;
}

TagLib::ByteVector BareFlac(const MediaTags &tags)
{
    TagLib::ByteVector bytes("fLaC");
    // The one metadata block, STREAMINFO (type 0), marked the last; 34 bytes long.
    bytes.append(static_cast<char>(0x80));
    AppendBigEndian(bytes, 34, 3);
    AppendBigEndian(bytes, 4096, 2); // the smallest block, in samples
    AppendBigEndian(bytes, 4096, 2); // the largest
    AppendBigEndian(bytes, 0, 3);    // the smallest frame, in bytes: unknown
    AppendBigEndian(bytes, 0, 3);    // the largest: unknown
    // The sample rate (20 bits), channels less one (3), bits per sample less one (5), and
    // the total of samples per channel (36), 0 when unknown.
    const std::uint64_t samples = SampleCount(tags, kFlacSampleRate);
    // A count of more than 36 bits would spill into the bits-per-sample field packed just above
    // it.
    if (samples >= (std::uint64_t{1} << 36))
        throw std::invalid_argument("a FLAC file's stream information cannot state so long a duration");
    // With no samples the eight bytes are 0A C4 42 F0 00 00 00 00: 44,100 is 0AC44 in 20 bits,
    // then 001 for two channels and 01111 for 16 bits.
    AppendBigEndian(bytes,
                    (std::uint64_t{kFlacSampleRate} << 44) | (std::uint64_t{1} << 41) | (std::uint64_t{15} << 36) |
                        samples,
                    8);
    bytes.append(TagLib::ByteVector(16, '\0')); // the audio's MD5: unknown
    return bytes;
}

TagLib::ByteVector BareWav(const MediaTags &tags)
{
    const std::uint64_t samples = SampleCount(tags, kWavSampleRate);
    // Keeps the RIFF size, which adds 36 to the data, below 2^31 and makes the cast to 32 bits
    // lossless.
    if (samples > 0x7FFFFF00)
        throw std::invalid_argument("a WAV file cannot hold so long a duration");
    const auto dataSize = static_cast<std::uint32_t>(samples);
    // RIFF chunks start at even offsets, so an odd run of samples is followed by one pad byte.
    const std::uint32_t padding = dataSize % 2;
    TagLib::ByteVector bytes("RIFF");
    // Counts what follows this field: one second gives 4 + 24 + 8008 = 8036. With 3 samples the
    // pad byte is counted here, while the data chunk still states 3.
    AppendLittleEndian(bytes, 4 + (8 + 16) + (8 + dataSize + padding), 4);
    bytes.append("WAVE");
    bytes.append("fmt ");
    AppendLittleEndian(bytes, 16, 4);
    AppendLittleEndian(bytes, 1, 2);              // PCM
    AppendLittleEndian(bytes, 1, 2);              // mono
    AppendLittleEndian(bytes, kWavSampleRate, 4); // samples a second
    AppendLittleEndian(bytes, kWavSampleRate, 4); // bytes a second
    AppendLittleEndian(bytes, 1, 2);              // bytes a sample
    AppendLittleEndian(bytes, 8, 2);              // bits a sample
    bytes.append("data");
    AppendLittleEndian(bytes, dataSize, 4);
    // 8-bit samples are unsigned: silence is their middle.
    bytes.append(TagLib::ByteVector(dataSize + padding, static_cast<char>(0x80)));
    return bytes;
}

void WriteFile(const std::string &path, const TagLib::ByteVector &bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), bytes.size());
    // A failed open or write leaves the stream in error, so this one check covers both as well as
    // the flush.
    if (!file.flush())
        throw std::runtime_error("could not write " + path);
}

} // namespace

void WriteTaggedFlac(const std::string &path, const MediaTags &tags)
{
    TagLib::ByteVectorStream stream(BareFlac(tags));
    if (HasText(tags)) {
        TagLib::FLAC::File file(&stream, TagLib::ID3v2::FrameFactory::instance(), false);
        file.setProperties(TextOf(tags));
        if (!file.isValid() || !file.save())
            throw std::runtime_error("TagLib did not tag the FLAC file for " + path);
    }
    WriteFile(path, *stream.data());
}

void WriteTaggedWav(const std::string &path, const MediaTags &tags, WavTagChunks chunks)
{
    TagLib::ByteVectorStream stream(BareWav(tags));
    if (HasText(tags)) {
        TagLib::RIFF::WAV::File file(&stream, false);
        file.setProperties(TextOf(tags));
        const auto written =
            chunks == WavTagChunks::InfoOnly ? TagLib::RIFF::WAV::File::Info : TagLib::RIFF::WAV::File::AllTags;
        if (!file.isValid() || !file.save(written))
            throw std::runtime_error("TagLib did not tag the WAV file for " + path);
    }
    WriteFile(path, *stream.data());
}
