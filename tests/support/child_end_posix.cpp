/*
 * Signals over a pipe by descriptor number; both loops retry a call that a signal interrupted
 * (EINTR).
 */
#include "tests/support/child_end.h"

#include <unistd.h>

#include <cerrno>

bool SendByte(int end)
{
    const char byte = 1;
    ssize_t written;
    while ((written = write(end, &byte, 1)) < 0 && errno == EINTR) {
    }
    return written == 1;
}

void WaitUntilClosed(int end)
{
    char ignored;
    ssize_t got;
    while ((got = read(end, &ignored, 1)) > 0 || (got < 0 && errno == EINTR)) {
    }
}
