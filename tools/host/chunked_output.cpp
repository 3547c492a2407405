#include "tools/host/chunked_output.h"

ChunkedOutput::ChunkedOutput(std::FILE *stream) : m_stream(stream) { m_text.reserve(kPiece + kPiece / 4); }

bool ChunkedOutput::Flush()
{
    if (m_stream && !m_bFailed && !m_text.empty())
        m_bFailed = std::fwrite(m_text.data(), 1, m_text.size(), m_stream) != m_text.size();
    m_text.clear();
    return !m_bFailed;
}
