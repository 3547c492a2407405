/*
 * Signals over a pipe whose handle travels as an int, widened to pointer size before the cast.
 */
#include "tests/support/child_end.h"

#include <windows.h>

#include <cstdint>

namespace {

HANDLE AsHandle(int value) { return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(value)); }

} // namespace

bool SendByte(int end)
{
    const char signal = 1;
    DWORD written = 0;
    return WriteFile(AsHandle(end), &signal, 1, &written, nullptr) && written == 1;
}

void WaitUntilClosed(int end)
{
    char ignored;
    DWORD got = 0;
    // Closing the last write end makes ReadFile fail, which ends the loop.
    while (ReadFile(AsHandle(end), &ignored, 1, &got, nullptr) && got > 0) {
    }
}
