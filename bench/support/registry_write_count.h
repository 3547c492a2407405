// Whether the registry was written while one of these lived: the writes a piece of work
// made, counted where the registry lets them be seen.
#pragma once

#include <memory>

class RegistryWriteCount {
public:
    RegistryWriteCount();
    ~RegistryWriteCount();
    RegistryWriteCount(const RegistryWriteCount &) = delete;
    RegistryWriteCount &operator=(const RegistryWriteCount &) = delete;

    // Linux: every value written. Windows: 1 when anything below the Locations key changed,
    // as the registry's change notification tells, else 0.
    long Writes() const;

private:
    struct Watch;
    std::unique_ptr<Watch> m_watch;
};
