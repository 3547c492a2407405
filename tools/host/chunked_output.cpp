/*
 * Gathers text and hands it on to a sink, which for a stream is one fwrite.
 */
#include "tools/host/chunked_output.h"

#include <utility>

ChunkedOutput::ChunkedOutput(std::FILE *stream)
    : ChunkedOutput(stream ? Sink([stream](std::string_view piece) {
          return std::fwrite(piece.data(), 1, piece.size(), stream) == piece.size();
      })
                           : Sink())
{
}

// The extra quarter, 80 KiB in all, leaves room for the append that passes the threshold.
ChunkedOutput::ChunkedOutput(Sink sink) : m_sink(std::move(sink)) { m_text.reserve(kPiece + kPiece / 4); }

bool ChunkedOutput::Flush()
{
    // After one failure nothing more is written, so no later piece lands behind a gap.
    if (m_sink && !m_bFailed && !m_text.empty())
        m_bFailed = !m_sink(m_text);
    m_text.clear();
    return !m_bFailed;
}
