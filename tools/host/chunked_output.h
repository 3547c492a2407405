// Text for a stream, written out in pieces of about 64 KiB as it grows: a report of a
// large library neither waits whole in memory (every page of it a fault to the system)
// nor costs a write for each of its lines.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

class ChunkedOutput {
public:
    // Writes a piece; false when it could not be written whole.
    using Sink = std::function<bool(std::string_view piece)>;

    // Writes to `stream` (not owned); with none, the text goes nowhere.
    explicit ChunkedOutput(std::FILE *stream);
    // Writes through `sink`; with none, the text goes nowhere.
    explicit ChunkedOutput(Sink sink);

    // The text not written yet: append to it, then call Written.
    std::string &Text() { return m_text; }
    // Writes the text out once there is a piece's worth of it.
    void Written()
    {
        if (m_text.size() >= kPiece)
            Flush();
    }
    // Writes what is left. False when a write failed, now or before.
    bool Flush();

private:
    static constexpr size_t kPiece = size_t{64} * 1024;
    Sink m_sink;
    std::string m_text;
    bool m_bFailed = false;
};
