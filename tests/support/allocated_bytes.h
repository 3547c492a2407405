// How many bytes the program asked of operator new since it started, and how many it
// holds: tests of memory that a clock or the machine's load cannot sway. Linking
// allocated_bytes.cpp replaces the global operator new and delete of the test program
// with counting ones.
#pragma once

#include <cstddef>

size_t AllocatedBytes();

// The bytes allocated through operator new and not yet deleted.
size_t HeldBytes();

// The most bytes held at once since the last call, which starts the next measure.
size_t PeakHeldBytesSinceLastCall();
