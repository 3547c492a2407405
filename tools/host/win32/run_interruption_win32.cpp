// Windows calls the console's handler on a thread of its own. Ctrl-C and Ctrl-Break are
// taken there; a closed console, a log-off or a shutdown ends the process once the
// handler returns, so the handler waits, as long as the system lets it, for the run to
// write what it settled.
#include "tools/host/run_interruption.h"

#include <atomic>

#include <windows.h>

namespace {

std::atomic<bool> g_interrupted{false};
DWORD g_runThread = 0;
HANDLE g_runEnded = nullptr;

// The component's dialog is a window of the run's thread: closed, it answers as for a
// cancel.
BOOL CALLBACK CloseDialog(HWND window, LPARAM)
{
    char className[16] = {};
    if (GetClassNameA(window, className, sizeof className) > 0 && lstrcmpA(className, "#32770") == 0)
        PostMessageA(window, WM_CLOSE, 0, 0);
    return TRUE;
}

BOOL WINAPI OnConsoleEvent(DWORD event)
{
    g_interrupted = true;
    // The next event finds no handler of the run's: it ends the process at once.
    SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
    EnumThreadWindows(g_runThread, CloseDialog, 0);
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
        WaitForSingleObject(g_runEnded, 4500); // the system ends the process after about 5 s
    return TRUE;
}

} // namespace

class RunInterruption::Watcher {};

RunInterruption::RunInterruption()
{
    g_interrupted = false;
    g_runThread = GetCurrentThreadId();
    g_runEnded = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

RunInterruption::~RunInterruption()
{
    SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
    if (g_runEnded)
        SetEvent(g_runEnded);
}

bool RunInterruption::Interrupted() { return g_interrupted; }
