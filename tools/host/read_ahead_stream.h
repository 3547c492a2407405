// A media file's bytes, read for TagLib in large pieces and kept.
//
// TagLib tells a file's format by what it holds: it asks each format in turn whether the
// file is one of its own, and each looks at the file's start, and some at its end, a few
// bytes at a time, with a seek before each read. From the file itself that is thirty reads
// and as many seeks for a file of no known format, each a system call, and on a share a
// round trip. Read through this stream, the file is read a piece of 64 KiB at a time, and
// the pieces read are kept for the reads after, so that telling a file's format and
// reading its tags mostly costs a read of its start and one of its end.
#pragma once

#include <cstddef>
#include <map>
#include <memory>

#include <tiostream.h>

class ReadAheadStream : public TagLib::IOStream {
public:
    // Reads `file`, which it owns, positioned at its start.
    explicit ReadAheadStream(std::unique_ptr<TagLib::IOStream> file);

    TagLib::FileName name() const override { return m_file->name(); }
    TagLib::ByteVector readBlock(unsigned long length) override;
    // Only read: what would write leaves the file as it is.
    void writeBlock(const TagLib::ByteVector &) override {}
    void insert(const TagLib::ByteVector &, unsigned long, unsigned long) override {}
    void removeBlock(unsigned long, unsigned long) override {}
    void truncate(long) override {}
    bool readOnly() const override { return true; }
    bool isOpen() const override { return m_file->isOpen(); }
    void seek(long offset, Position from = Beginning) override;
    long tell() const override { return m_position; }
    long length() override { return m_length; }

    static constexpr long kPieceBytes = 64L * 1024;
    // The pieces kept at most: the start and the end of a file, and a few between.
    static constexpr size_t kPiecesKept = 8;

private:
    // The piece numbered `piece` (from the file's start); shorter than a piece at the end.
    const TagLib::ByteVector &Piece(long piece);

    std::unique_ptr<TagLib::IOStream> m_file;
    long m_length;
    long m_position = 0;
    std::map<long, TagLib::ByteVector> m_pieces;
};
