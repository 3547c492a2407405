// A registry database of the fuzzer's own, made anew for each input.
//
// XDG_CONFIG_HOME points into a temporary directory for the whole run, so the user's own
// registry is never touched; Reset closes the process's connection and removes the
// database, and the next registry call makes a new, empty one there.
#pragma once

// REQUIRES: no RegistryUpdateLock is held and no registry call is running.
void ResetScratchRegistry();
