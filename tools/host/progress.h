// How far a long `locate` or `relink` run has come, shown on standard error while a person
// watches it there, and never in the results: the searched folders listed so far while
// they are walked, then the paths resolved.
#pragma once

#include <chrono>
#include <cstddef>
#include <string_view>

class Progress {
public:
    // Shows nothing unless standard error is a terminal.
    explicit Progress(size_t total);
    // Takes the progress line away.
    ~Progress();
    Progress(const Progress &) = delete;
    Progress &operator=(const Progress &) = delete;

    // One more path was done; `resolved` tells how it went. The line is drawn again at
    // most ten times a second, and once the last path is done: a terminal that draws it
    // for each of a library's paths slows the run down to its own pace.
    void Advance(bool resolved);

    // The walk of the searched folders has listed `folders` folders and the `files` files
    // in them so far: the line says so until Walked, drawn for the first folder and then
    // as often as the paths' line is.
    void Walking(size_t folders, size_t files);
    // The walk is over: its last counts are drawn, and then the paths' line.
    void Walked();

    // Writes a message line to standard error, above the progress line.
    void Message(std::string_view text);

    // Takes the line away until it is drawn again: for a question asked on the terminal.
    void Erase();

private:
    void Show();
    void Draw(std::string line);

    bool m_bShown;
    size_t m_total;
    size_t m_done = 0;
    size_t m_unresolved = 0;
    bool m_bWalking = false;
    size_t m_walkedFolders = 0;
    size_t m_walkedFiles = 0;
    size_t m_lineWidth = 0;
    std::chrono::steady_clock::time_point m_shownAt;
};
