// RegistryKey: an open registry key, closed when its holder goes, on every path.
//
// Move-only: exactly one holder closes a key. A predefined root may be held as well;
// closing one changes nothing.
#pragma once

#include <utility>

#include "platform/platform.h"

class RegistryKey {
public:
    RegistryKey() = default;
    explicit RegistryKey(HKEY key) noexcept : m_key(key) {}
    RegistryKey(RegistryKey &&other) noexcept : m_key(std::exchange(other.m_key, nullptr)) {}
    RegistryKey &operator=(RegistryKey &&other) noexcept
    {
        if (this != &other) {
            Close();
            m_key = std::exchange(other.m_key, nullptr);
        }
        return *this;
    }
    RegistryKey(const RegistryKey &) = delete;
    RegistryKey &operator=(const RegistryKey &) = delete;
    ~RegistryKey() { Close(); }

    // The key, for registry calls; null when none is held.
    HKEY Get() const { return m_key; }
    operator HKEY() const { return m_key; }

    // Where a registry call puts the key it opens: the key held before is closed first.
    HKEY *Receive()
    {
        Close();
        return &m_key;
    }

    void Close() noexcept
    {
        if (m_key)
            RegCloseKey(std::exchange(m_key, nullptr));
    }

private:
    HKEY m_key = nullptr;
};
