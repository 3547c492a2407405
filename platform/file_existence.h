// The existence test that the component's searches make, in one place: the C runtime's
// _access(path, 0) behind it. Tests put a stand-in of their own in its place
// (FileExistenceTestHook, of the tests only) to count the tests that a call makes, and a
// benchmark to make each one cost what it costs on a slow share.
#pragma once

#include <functional>

class FileExistence {
public:
    // Whether a file or a directory exists at `path` now. Callable from several threads at
    // once.
    static bool Test(const char *path);

private:
    friend class FileExistenceTestHook;
    // Never changed while a test may run.
    static std::function<bool(const char *path)> s_testStandIn;
};
