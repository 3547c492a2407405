// Where the running module lives on disk, for the class registry's in-process server
// entry.
#pragma once

#include <string>

// The full path of the module (library or program) whose code contains this function;
// false when the platform cannot tell.
bool GetCurrentModulePath(std::string &path);

// The module's own handle (its HINSTANCE on Windows); null where modules have none.
void *GetCurrentModuleHandle();
