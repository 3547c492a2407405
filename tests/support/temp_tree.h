// A temporary directory tree of real files, removed when the test ends.
#pragma once

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

class TempTree {
public:
    TempTree()
    {
        static std::atomic<int> counter{0};
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        m_root = std::filesystem::temp_directory_path() /
                 ("korvane-test-" + std::to_string(stamp) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(m_root);
    }
    ~TempTree()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
    TempTree(const TempTree &) = delete;
    TempTree &operator=(const TempTree &) = delete;

    // The narrow path of `relative` under the tree.
    // Written with '/', the relative path is given the platform's own separators.
    std::string Path(const std::string &relative = "") const
    {
        return (m_root / std::filesystem::path(relative).make_preferred()).string();
    }

    // A directory under the tree, as a location: its path with the trailing separator.
    std::string Directory(const std::string &relative) const
    {
        std::filesystem::create_directories(Path(relative));
        return Path(relative) + static_cast<char>(std::filesystem::path::preferred_separator);
    }

    // Creates a file (and its directories) under the tree; gives its narrow path.
    std::string File(const std::string &relative) const
    {
        const std::filesystem::path path = Path(relative);
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << "media";
        return path.string();
    }

private:
    std::filesystem::path m_root;
};
