#include "tools/host/read_ahead_stream.h"

#include <algorithm>

ReadAheadStream::ReadAheadStream(std::unique_ptr<TagLib::IOStream> file)
    : m_file(std::move(file)),
      m_length(std::max(m_file->length(), 0L))
{
}

void ReadAheadStream::seek(long offset, Position from)
{
    const long base = from == Beginning ? 0 : from == Current ? m_position : m_length;
    m_position = std::max(base + offset, 0L);
}

const TagLib::ByteVector &ReadAheadStream::Piece(long piece)
{
    if (const auto kept = m_pieces.find(piece); kept != m_pieces.end())
        return kept->second;
    // The pieces between the start and the end of a file are what a format reads once, as
    // it goes through the file: the start's and the end's are kept over them.
    if (m_pieces.size() >= kPiecesKept) {
        const long last = (m_length - 1) / kPieceBytes;
        const auto between = std::find_if(m_pieces.begin(), m_pieces.end(),
                                          [&](const auto &kept) { return kept.first != 0 && kept.first != last; });
        m_pieces.erase(between != m_pieces.end() ? between : m_pieces.begin());
    }
    m_file->seek(piece * kPieceBytes);
    return m_pieces[piece] = m_file->readBlock(kPieceBytes);
}

TagLib::ByteVector ReadAheadStream::readBlock(unsigned long length)
{
    if (m_position >= m_length || length == 0)
        return {};
    const long end =
        m_position +
        static_cast<long>(std::min<unsigned long>(length, static_cast<unsigned long>(m_length - m_position)));
    TagLib::ByteVector bytes;
    if (end - m_position > static_cast<long>(kPiecesKept / 2) * kPieceBytes) {
        // A large block (a picture) is read whole, past the pieces.
        m_file->seek(m_position);
        bytes = m_file->readBlock(static_cast<unsigned long>(end - m_position));
    } else {
        for (long at = m_position; at < end;) {
            const TagLib::ByteVector &piece = Piece(at / kPieceBytes);
            const long within = at % kPieceBytes;
            const long taken = std::min<long>(end - at, static_cast<long>(piece.size()) - within);
            if (taken <= 0)
                break; // the file is shorter now than it was
            bytes.append(piece.mid(static_cast<unsigned int>(within), static_cast<unsigned int>(taken)));
            at += taken;
        }
    }
    m_position += static_cast<long>(bytes.size());
    return bytes;
}
