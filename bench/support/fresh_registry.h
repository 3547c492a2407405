// The registry as a process that has just started finds it.
#pragma once

// Drops whatever this process keeps of the registry between calls and opens it again, so
// that the next call starts cold, as a new process's first load does. Linux: a new
// connection to the user's registry database, knowing nothing yet. Windows: the system's
// registry, of which the process keeps nothing of its own, is only opened.
void StartRegistryAfresh();
