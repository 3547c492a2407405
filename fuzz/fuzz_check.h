// What a fuzzer does when a property fails: it says which, and stops the process the way a
// sanitizer would, so that libFuzzer keeps the input that made it fail.
#pragma once

#include <cstdio>
#include <cstdlib>

inline void Require(bool holds, const char *property)
{
    if (holds)
        return;
    std::fprintf(stderr, "property failed: %s\n", property);
    std::abort();
}
