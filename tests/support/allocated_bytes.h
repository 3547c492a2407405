// How many bytes the program asked of operator new since it started: a test of memory
// that a clock or the machine's load cannot sway. Linking allocated_bytes.cpp replaces
// the global operator new and delete of the test program with counting ones.
#pragma once

#include <cstddef>

size_t AllocatedBytes();
