// The argument vectors that start Linux's dialog programs for a file dialog request.
//
// Each text of the request comes from the host (the title holds the media's description,
// the file name and the filter are the host's) and goes to the program as part of one
// argument of its own, never through a shell, so no text can run anything or add an
// option. The vectors start with the program's name, as argv[0].
#pragma once

#include <string>
#include <vector>

#include "platform/file_dialog_request.h"

// zenity's file selection: --title=, --filename= (the file name, under the start directory
// when there is one) and one --file-filter= per choice, of the
// form "NAME | PATTERN PATTERN". zenity takes the name up to the first '|' and splits the
// patterns at blanks, so a '|' or a line break in a display text becomes a blank and a
// blank or a line break inside a pattern becomes '?', which matches it.
std::vector<std::string> BuildZenityArguments(const FileDialogRequest &request);

// kdialog's open (or save) file dialog: --title, then the start (the file name under the
// start directory, else under the working directory, or that directory itself) and the
// filter, one "PATTERN PATTERN|NAME" line per choice, as positional arguments after "--".
// The start is always written as a path ("./NAME" when relative), so that a name starting
// with ':' is not read as one of kdialog's keywords.
std::vector<std::string> BuildKdialogArguments(const FileDialogRequest &request);
