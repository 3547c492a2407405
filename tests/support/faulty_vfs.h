// Storage that fails on purpose: a VFS wrapping SQLite's default one, which fails a chosen
// method of its files after a count of calls, with a chosen result code, as SQLite's own
// test VFS does, and counts the flushes asked of it. While installed it is the default VFS,
// so the registry database opens through it. For tests only.
#pragma once

enum class FileMethod { Open, Read, Write, Sync, Lock };

struct StorageFault {
    FileMethod method;
    int callsBefore; // calls of `method` that succeed before it fails
    int result;      // what the failing call answers (an SQLite result code)
    bool persistent; // every later call fails too; otherwise only the one
};

// Installs the VFS as the default while it lives, failing nothing until Arm.
class FaultyStorage {
public:
    FaultyStorage();
    ~FaultyStorage();
    FaultyStorage(const FaultyStorage &) = delete;
    FaultyStorage &operator=(const FaultyStorage &) = delete;

    // Counts calls from now on.
    void Arm(const StorageFault &fault);
    void Disarm();
    // Whether the armed fault has struck.
    bool Struck() const;
    // The flushes of files to the disk asked for since it was installed, failed ones too.
    int Syncs() const;
};
