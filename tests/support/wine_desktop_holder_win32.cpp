// Holds a Wine test session's desktop open for as long as the session lasts.
//
// Asking for the desktop window makes Wine start the prefix's desktop if none runs, the
// way every program of the session meets it, and makes this program one of the desktop's
// users: Wine closes a desktop a second or so after its last user ended, and this one
// stays until the prefix's wineserver ends it. The line on standard output (written as it
// is, with no carriage return that a text stream would add) says that the desktop is
// there; the session's script waits for it.
#include <windows.h>

int main()
{
    if (GetDesktopWindow() == nullptr)
        return 1;
    static const char line[] = "desktop\n";
    DWORD written = 0;
    if (!WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line, sizeof line - 1, &written, nullptr))
        return 1;
    for (;;)
        Sleep(INFINITE);
}
