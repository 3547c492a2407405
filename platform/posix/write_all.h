// Writing all of a text to a descriptor: write(2) may take less than it is given, and a
// signal may interrupt it before it takes anything.
#pragma once

#include <cerrno>
#include <string_view>

#include <unistd.h>

// Whether all of `bytes` went to `descriptor`; errno says why not.
inline bool WriteAll(int descriptor, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}
