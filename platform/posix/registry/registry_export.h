// Marks what the Linux registry library (libkorvane-registry.so) gives the programs and the
// component that link it: the registry calls, the update lock, the name of the store for
// messages, and in its test build the tests' seam. Everything else of it is built hidden,
// so that its connection and its handles have one owner in a process: the library.
#pragma once

#define KORVANE_REGISTRY_EXPORT __attribute__((visibility("default")))
