// Tags read through the read-ahead stream: the same bytes and the same tags as from the
// file itself, in a few large reads of it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include <audioproperties.h>
#include <fileref.h>
#include <tbytevectorstream.h>
#include <tfile.h>
#include <tpropertymap.h>

#include "tests/support/tagged_media.h"
#include "tests/support/temp_tree.h"
#include "tools/host/read_ahead_stream.h"

namespace {

// A file's bytes in memory, counting how often they are read.
class CountedStream : public TagLib::ByteVectorStream {
public:
    CountedStream(const TagLib::ByteVector &bytes, size_t &reads) : ByteVectorStream(bytes), m_reads(reads) {}
    TagLib::ByteVector readBlock(unsigned long length) override
    {
        ++m_reads;
        return ByteVectorStream::readBlock(length);
    }

private:
    size_t &m_reads;
};

TagLib::ByteVector BytesOf(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return TagLib::ByteVector(bytes.data(), static_cast<unsigned int>(bytes.size()));
}

// What TagLib reads of a file through `stream`: its format's title and length, or "none".
std::string TagsThrough(TagLib::IOStream &stream)
{
    const TagLib::FileRef file(&stream, true, TagLib::AudioProperties::Fast);
    if (file.isNull())
        return "none";
    return file.file()->properties()["TITLE"].toString().to8Bit(true) + " " +
           std::to_string(file.audioProperties() ? file.audioProperties()->lengthInMilliseconds() : -1);
}

} // namespace

TEST(ReadAheadStreamTest, TagsReadThroughItAreTheFilesInAFewLargeReads)
{
    const TempTree tree;
    const std::string wav = tree.Path("long.wav"), flac = tree.Path("song.flac");
    WriteTaggedWav(wav, {"Long", "Artist", "Album", 40.0}); // 320 KB: many pieces
    WriteTaggedFlac(flac, {"Song", "Artist", "Album", 200.0});
    std::string noise(300 * 1024, '\0');
    std::mt19937 random(7);
    for (char &c : noise)
        c = static_cast<char>(random());
    struct File {
        const char *what;
        TagLib::ByteVector bytes;
        const char *tags; // the title and the length in ms, as read from the file itself
    };
    const File files[] = {
        {"a WAV file of many pieces", BytesOf(wav), "Long 40000"},
        {"a FLAC file", BytesOf(flac), "Song 200000"},
        {"no media at all, which every format looks at",
         TagLib::ByteVector(noise.data(), static_cast<unsigned int>(noise.size())), "none"},
    };
    for (const File &file : files) {
        SCOPED_TRACE(file.what);
        size_t directReads = 0, readAheadReads = 0;
        CountedStream direct(file.bytes, directReads);
        ASSERT_EQ(TagsThrough(direct), file.tags);
        ReadAheadStream readAhead(std::make_unique<CountedStream>(file.bytes, readAheadReads));
        EXPECT_EQ(TagsThrough(readAhead), file.tags);
        EXPECT_LE(readAheadReads, 8u) << "against " << directReads << " reads of the file itself";
    }
}

TEST(ReadAheadStreamTest, EachReadGivesTheFilesBytesWhereverItStartsAndEnds)
{
    std::string text(5 * ReadAheadStream::kPieceBytes + 123, '\0');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char>(i * 7 + i / 251);
    const TagLib::ByteVector bytes(text.data(), static_cast<unsigned int>(text.size()));
    const long piece = ReadAheadStream::kPieceBytes, size = static_cast<long>(text.size());
    struct Read {
        long offset;
        TagLib::IOStream::Position from;
        unsigned long length;
    };
    const Read reads[] = {
        {0, TagLib::IOStream::Beginning, 10},               // the start
        {piece - 3, TagLib::IOStream::Beginning, 10},       // across two pieces
        {-128, TagLib::IOStream::End, 1000},                // past the end
        {-5, TagLib::IOStream::Current, 20},                // back from where the last ended
        {10, TagLib::IOStream::Beginning, 5 * 1024 * 1024}, // more than the file: a large read
        {size + 10, TagLib::IOStream::Beginning, 10},       // beyond the end: nothing
        {2 * piece, TagLib::IOStream::Beginning, 0},        // nothing asked
        {3 * piece + 1, TagLib::IOStream::Beginning, static_cast<unsigned long>(piece)},
    };
    size_t counted = 0;
    TagLib::ByteVectorStream direct(bytes);
    ReadAheadStream readAhead(std::make_unique<CountedStream>(bytes, counted));
    EXPECT_EQ(readAhead.length(), size);
    for (const Read &read : reads) {
        SCOPED_TRACE(read.offset);
        direct.seek(read.offset, read.from);
        readAhead.seek(read.offset, read.from);
        EXPECT_EQ(readAhead.tell(), direct.tell());
        EXPECT_EQ(readAhead.readBlock(read.length), direct.readBlock(read.length));
        EXPECT_EQ(readAhead.tell(), direct.tell());
    }
}
