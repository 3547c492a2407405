/*
 * Keeps one line of standard error up to date by drawing over it from the carriage return. Advance
 * and Walking update the counts and hold redraws to an interval, Show picks the walk's line or the
 * paths' line, and Draw writes it and notes its width and time. Erase uses that width to blank the
 * line, which Message needs before it prints. Without a terminal the counts still move but no
 * progress line is written.
 */
#include "tools/host/progress.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "tools/host/host_system.h"
#include "tools/host/quoted_text.h"

namespace {

// A terminal that draws the line for each of a library's paths slows the run down to its
// own pace.
constexpr std::chrono::milliseconds kRedrawEvery{100};

} // namespace

Progress::Progress(size_t total) : m_bShown(StandardErrorIsTerminal()), m_total(total) { Show(); }

Progress::~Progress() { Erase(); }

void Progress::Advance(bool resolved)
{
    ++m_done;
    if (!resolved)
        ++m_unresolved;
    if (!m_bShown)
        return;
    // The last path is drawn whatever the interval, or the line could stop short of the total.
    if (m_done == m_total || std::chrono::steady_clock::now() - m_shownAt >= kRedrawEvery)
        Show();
}

void Progress::Walking(size_t folders, size_t files)
{
    const bool first = !m_bWalking;
    m_bWalking = true;
    m_walkedFolders = folders;
    m_walkedFiles = files;
    if (m_bShown && (first || std::chrono::steady_clock::now() - m_shownAt >= kRedrawEvery))
        Show();
}

void Progress::Walked()
{
    if (!m_bWalking)
        return;
    // Drawn while m_bWalking is still set, so the final counts appear even if the interval held
    // them back.
    Show();
    m_bWalking = false;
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
    if (!m_bShown)
        return;
    if (m_bWalking) {
        Draw("korvane: listing the searched folders: " + std::to_string(m_walkedFolders) +
             (m_walkedFolders == 1 ? " folder, " : " folders, ") + std::to_string(m_walkedFiles) +
             (m_walkedFiles == 1 ? " file" : " files"));
        return;
    }
    if (m_total == 0)
        return;
    // With 7 done, 2 of them unresolved, and a total of 10, the line reads "5 / 10 resolved, 2
    // missing".
    std::string line =
        "korvane: " + std::to_string(m_done - m_unresolved) + " / " + std::to_string(m_total) + " resolved";
    if (m_unresolved > 0)
        line += ", " + std::to_string(m_unresolved) + " missing";
    Draw(std::move(line));
}

void Progress::Draw(std::string line)
{
    // Blanks cover what is left of a longer line before.
    const size_t width = line.size();
    // After a line of 50 characters, one of 42 gets 8 blanks, and 42 is kept as the width.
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
    // The second carriage return puts the cursor back at the first column, where the next text
    // starts.
    std::fprintf(stderr, "\r%s\r", std::string(m_lineWidth, ' ').c_str());
    std::fflush(stderr);
    m_lineWidth = 0;
}
