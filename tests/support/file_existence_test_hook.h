// Puts an existence test of the test's own in place of the component's, for one scope.
//
// Every FileExistence::Test while the hook lives calls `test` instead; it may count the
// paths, delay its answer, and call _access itself for the true one. Hooks nest: the end
// of one puts back the test it replaced. No call that tests may be running while a hook
// is put in place or taken away.
#pragma once

#include <utility>

#include "platform/file_existence.h"

class FileExistenceTestHook {
public:
    explicit FileExistenceTestHook(std::function<bool(const char *path)> test)
        : m_previous(std::exchange(FileExistence::s_testStandIn, std::move(test)))
    {
    }
    ~FileExistenceTestHook() { FileExistence::s_testStandIn = std::move(m_previous); }

    FileExistenceTestHook(const FileExistenceTestHook &) = delete;
    FileExistenceTestHook &operator=(const FileExistenceTestHook &) = delete;

private:
    std::function<bool(const char *path)> m_previous;
};
