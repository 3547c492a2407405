#include "tools/host/progress.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "tools/host/host_system.h"
#include "tools/host/quoted_text.h"

Progress::Progress(size_t total) : m_bShown(StandardErrorIsTerminal()), m_total(total) { Show(); }

Progress::~Progress() { Erase(); }

void Progress::Advance(bool resolved)
{
    ++m_done;
    if (!resolved)
        ++m_unresolved;
    if (!m_bShown)
        return;
    constexpr std::chrono::milliseconds kRedrawEvery{100};
    if (m_done == m_total || std::chrono::steady_clock::now() - m_shownAt >= kRedrawEvery)
        Show();
}

void Progress::Message(std::string_view text)
{
    Erase();
    // A message may carry a name, whose control characters must not reach the terminal.
    const std::string shown = EscapedControls(text);
    std::fprintf(stderr, "%s\n", shown.c_str());
    Show();
}

void Progress::Show()
{
    if (!m_bShown || m_total == 0)
        return;
    std::string line =
        "korvane: " + std::to_string(m_done - m_unresolved) + " / " + std::to_string(m_total) + " resolved";
    if (m_unresolved > 0)
        line += ", " + std::to_string(m_unresolved) + " missing";
    // Blanks cover what is left of a longer line before.
    const size_t width = line.size();
    line.resize(std::max(width, m_lineWidth), ' ');
    m_lineWidth = width;
    std::fprintf(stderr, "\r%s", line.c_str());
    std::fflush(stderr);
    m_shownAt = std::chrono::steady_clock::now();
}

void Progress::Erase()
{
    if (!m_bShown || m_lineWidth == 0)
        return;
    std::fprintf(stderr, "\r%s\r", std::string(m_lineWidth, ' ').c_str());
    std::fflush(stderr);
    m_lineWidth = 0;
}
