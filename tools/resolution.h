// How `locate` resolved one path, and the line it writes for it.
#pragma once

#include <string>
#include <string_view>

#include <korvane/korvane.h>

enum class Resolution { Valid, Found, Picked, Moved, Missing };

// The resolution that the component's answer to Locate stands for. Every answer but the
// three success codes leaves the path unresolved.
Resolution ResolutionOfLocateResult(HRESULT result);

// The word that names a resolution in the output: valid, found, picked, moved, missing.
std::string_view ResolutionWord(Resolution resolution);

// One line of `locate`'s output: the path, a tab, the resolution's word, and the
// terminator (a line end, or NUL).
std::string ResultLine(std::string_view path, Resolution resolution, char terminator);
