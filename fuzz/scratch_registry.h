// A registry database of the fuzzer's own, made anew for each input.
//
// XDG_CONFIG_HOME points into a temporary directory for the whole run, so the user's own
// registry is never touched; Reset closes the process's connection and removes the
// database, and the next registry call makes a new, empty one there.
#pragma once

#include <string>

// REQUIRES: no RegistryUpdateLock is held and no registry call is running.
void ResetScratchRegistry();

// The database file, for a connection of the fuzzer's own: another process's, as the
// registry sees it. It exists once a registry call since the last reset has made it.
std::string ScratchRegistryFile();
