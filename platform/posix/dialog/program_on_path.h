// Where a helper program, such as a dialog program, is found.
#pragma once

#include <string>
#include <string_view>

// The executable file `name` in the first directory of PATH that holds one; empty when
// none does. Only absolute directories count: an empty or relative entry would take the
// program from the working directory, which nobody chose as a place for it.
std::string FindProgramOnPath(std::string_view name);
