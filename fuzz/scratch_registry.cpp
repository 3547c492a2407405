#include "fuzz/scratch_registry.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/posix/registry/registry_database_test_helper.h"

namespace {

// The temporary directory, removed when the fuzzer ends normally. It lies in memory where
// the system has a memory file system: the registry makes every commit durable, which on
// a disk takes most of a run's time.
class ScratchDirectory {
public:
    ScratchDirectory()
    {
        const std::filesystem::path memory = "/dev/shm";
        std::error_code error;
        const std::filesystem::path parent =
            std::filesystem::is_directory(memory, error) ? memory : std::filesystem::temp_directory_path();
        std::string pattern = (parent / "korvane-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::perror("no temporary directory for the registry");
            std::abort();
        }
        m_path = pattern;
        setenv("XDG_CONFIG_HOME", m_path.c_str(), 1);
    }
    // The registry's connection, made after this directory, is closed before it goes.
    ~ScratchDirectory()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    ScratchDirectory(const ScratchDirectory &) = delete;
    ScratchDirectory &operator=(const ScratchDirectory &) = delete;
    const std::filesystem::path &Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

const ScratchDirectory &Directory()
{
    static const ScratchDirectory directory;
    return directory;
}

} // namespace

void ResetScratchRegistry()
{
    const ScratchDirectory &directory = Directory();
    RegistryDatabaseTestHelper::CloseDatabase();
    std::error_code ignored;
    std::filesystem::remove_all(directory.Path() / "korvane", ignored);
}

std::string ScratchRegistryFile() { return (Directory().Path() / "korvane" / "registry.sqlite3").string(); }
