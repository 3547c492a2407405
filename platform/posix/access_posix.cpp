#include "platform/platform.h"

#include <unistd.h>

// The modes have the same values as access(2)'s: 0 (F_OK) tests existence, and succeeds
// for files and directories alike; 2 and 4 test writing and reading.
int _access(const char *path, int mode)
{
    if (!path)
        return -1;
    return access(path, mode) == 0 ? 0 : -1;
}
