// Stands in for the person at the locate dialog under Windows, as the zenity script beside it
// does on Linux: built as comdlg32.dll beside the library, it is the common dialog of the
// tool's runs that name it first in WINEDLLOVERRIDES (comdlg32=n,b), and of no other program.
//
// KORVANE_TEST_PICKS names a file of lines "NAME<TAB>PATH": an open dialog whose title ends
// in "[NAME]" is answered with PATH; any other dialog is cancelled. Every dialog's title is
// appended to the file KORVANE_TEST_DIALOGS, so that a test can count how often the user
// was asked, and the folder it opens in to KORVANE_TEST_DIALOG_STARTS (empty when it was
// given none).
// The dialog's functions are declared as this library's own, not as imports.
#define _COMDLG32_
#include <windows.h>

#include <commdlg.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// What CommDlgExtendedError tells of the last dialog: 0 after a pick or a cancel.
thread_local DWORD t_lastError = 0;

std::string Variable(const char *name)
{
    const char *value = std::getenv(name);
    return value ? value : "";
}

// The answer for a dialog titled `title`, or nothing when the user cancels it.
bool PickFor(const std::string &title, std::string &picked)
{
    const size_t open = title.rfind('[');
    if (open == std::string::npos || title.empty() || title.back() != ']')
        return false;
    const std::string name = title.substr(open + 1, title.size() - open - 2);
    std::ifstream picks(Variable("KORVANE_TEST_PICKS"));
    for (std::string line; std::getline(picks, line);) {
        const size_t tab = line.find('\t');
        if (tab != std::string::npos && line.compare(0, tab, name) == 0 && tab == name.size()) {
            picked = line.substr(tab + 1);
            return true;
        }
    }
    return false;
}

} // namespace

extern "C" {

__declspec(dllexport) BOOL WINAPI GetOpenFileNameA(LPOPENFILENAMEA dialog)
{
    t_lastError = 0;
    const std::string title = dialog->lpstrTitle ? dialog->lpstrTitle : "";
    std::ofstream(Variable("KORVANE_TEST_DIALOGS"), std::ios::app) << title << '\n';
    std::ofstream(Variable("KORVANE_TEST_DIALOG_STARTS"), std::ios::app)
        << (dialog->lpstrInitialDir ? dialog->lpstrInitialDir : "") << '\n';
    std::string picked;
    if (!PickFor(title, picked))
        return FALSE;
    if (picked.size() >= dialog->nMaxFile) {
        t_lastError = FNERR_BUFFERTOOSMALL;
        return FALSE;
    }
    std::memcpy(dialog->lpstrFile, picked.c_str(), picked.size() + 1);
    const size_t name = picked.find_last_of("\\/");
    const size_t extension = picked.rfind('.');
    dialog->nFileOffset = static_cast<WORD>(name == std::string::npos ? 0 : name + 1);
    dialog->nFileExtension =
        static_cast<WORD>(extension == std::string::npos || extension < dialog->nFileOffset ? 0 : extension + 1);
    return TRUE;
}

// The component asks only to open; a save dialog is cancelled.
__declspec(dllexport) BOOL WINAPI GetSaveFileNameA(LPOPENFILENAMEA)
{
    t_lastError = 0;
    return FALSE;
}

__declspec(dllexport) DWORD WINAPI CommDlgExtendedError() { return t_lastError; }

} // extern "C"
