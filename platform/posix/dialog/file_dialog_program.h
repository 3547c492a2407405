// The file dialog through a dialog program of the desktop (zenity or kdialog), run as a
// program of its own for each dialog.
#pragma once

#include <optional>
#include <string>

#include "platform/file_dialog_request.h"

enum class DialogProgram { Zenity, Kdialog };

// Runs the program for `request` and waits until it ends. Nothing when the program is not
// installed (not found as an executable file in an absolute directory of PATH).
std::optional<FileDialogOutcome> RunDialogProgram(DialogProgram program, const FileDialogRequest &request,
                                                  std::string &pickedPath);
