// RegistryKey: an open registry key, closed when its holder goes, on every path.
//
// Move-only: exactly one holder closes a key. A predefined root may be held as well;
// closing one changes nothing. The key goes to registry calls through Get(), never by
// itself: a holder that converted on its own would hand out a key it may close the next
// moment, and take a holder for a key where a key is meant.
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

    // The key, for registry calls; null when none is held. The holder keeps it.
    HKEY Get() const noexcept { return m_key; }
    explicit operator bool() const noexcept { return m_key != nullptr; }

    // The holder's own slot, for the one call that opens a key into it:
    // `RegOpenKeyExA(parent, path, 0, KEY_READ, key.Receive())`. The key held before is
    // closed here, before the call writes, so a call that fails (and writes nothing, or
    // null) leaves the holder empty and nothing open. The same as InterfacePtr::Receive.
    HKEY *Receive() noexcept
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
