// The keys this process has open.
//
// Each HKEY that RegCreateKeyExA and RegOpenKeyExA hand out names one key of the registry
// database by its id. A key keeps its id for as long as it exists, and an id is never given
// to another key, so a handle outliving its key finds no key rather than a stranger.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/platform.h"

using RegistryKeyId = std::int64_t;

// The predefined roots are keys 1, 2 and 3 of every registry database.
inline constexpr RegistryKeyId kClassesRootKeyId = 1;
inline constexpr RegistryKeyId kCurrentUserKeyId = 2;
inline constexpr RegistryKeyId kLocalMachineKeyId = 3;

inline bool IsRootKeyId(RegistryKeyId id) { return id >= kClassesRootKeyId && id <= kLocalMachineKeyId; }

// Tells whether the database may have changed between two moments: SQLite's data version
// counts other connections' commits, the connection's change count its own writes.
struct RegistryDataStamp {
    std::int64_t dataVersion = 0;
    std::int64_t ownChanges = 0;
    bool operator==(const RegistryDataStamp &) const = default;
};

// Where the last enumeration through a handle stopped. Enumerations ask for index 0, 1, 2
// and so on; continuing after the name last given makes each step one lookup, where
// counting from the first name would make listing n names cost n²/2 steps. It serves only
// while the database is unchanged since, because a change moves the names' indices.
struct RegistryEnumPosition {
    bool valid = false;
    DWORD index = 0;
    std::string name;
    RegistryDataStamp stamp;
};

struct RegistryOpenKey {
    RegistryKeyId id = 0;
    RegistryEnumPosition values;
    RegistryEnumPosition subkeys;
};

class RegistryHandles {
public:
    RegistryHandles();

    // A new handle to the key `id`.
    HKEY Add(RegistryKeyId id);
    // The open key behind `handle`, a predefined root included; null for a handle that is not open.
    RegistryOpenKey *Find(HKEY handle);
    // Closes `handle`; false when it is not open. Closing a predefined root changes nothing.
    bool Remove(HKEY handle);
    // Forgets every handle but the roots', as when the connection closes.
    void Clear();

private:
    RegistryOpenKey m_roots[3];
    using OpenKeys = std::unordered_map<std::uintptr_t, RegistryOpenKey>;
    OpenKeys m_open;
    // The entry of the handle closed last, kept for the next one opened: callers open and
    // close a key for nearly every value they read, and this spares an allocation each time.
    OpenKeys::node_type m_spare;
    // The handle opened or found last, and its entry: callers use one handle for several
    // calls in a row. Zero when there is none.
    std::uintptr_t m_lastHandle = 0;
    RegistryOpenKey *m_lastKey = nullptr;
    // Handles are numbered on, also across a reconnection, so a stale handle is unknown
    // rather than someone else's. They stay below the predefined roots' values: after
    // about 5.4 * 10^8 opens the numbering starts again from the first, passing over the
    // handles still open.
    std::uintptr_t m_nextHandle = kFirstHandle;
    static constexpr std::uintptr_t kFirstHandle = 0x100;
    static constexpr std::uintptr_t kHandleLimit = 0x80000000u;
};
