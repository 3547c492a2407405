#include "platform/file_existence.h"

#include "platform/platform.h"

std::function<bool(const char *path)> FileExistence::s_testStandIn;

bool FileExistence::Test(const char *path)
{
    if (s_testStandIn)
        return s_testStandIn(path);
    return _access(path, 0) == 0;
}
