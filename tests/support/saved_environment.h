// Environment variables that a test changes, as they were before it: they are set again (or
// unset, if they were unset) when the holder goes, so no test's settings reach the next.
#pragma once

#include <stdlib.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class SavedEnvironment {
public:
    explicit SavedEnvironment(std::initializer_list<const char *> names)
    {
        for (const char *name : names) {
            const char *value = getenv(name);
            m_saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    ~SavedEnvironment()
    {
        for (const auto &[name, value] : m_saved) {
            if (value)
                setenv(name, value->c_str(), 1);
            else
                unsetenv(name);
        }
    }
    SavedEnvironment(const SavedEnvironment &) = delete;
    SavedEnvironment &operator=(const SavedEnvironment &) = delete;

private:
    std::vector<std::pair<const char *, std::optional<std::string>>> m_saved;
};
