// The file dialog through the desktop portal (the FileChooser interface on the session
// bus), which shows the desktop's own dialog, also to hosts in a sandbox and under Wayland.
#pragma once

#include <optional>
#include <string>

#include "platform/file_dialog_request.h"

// Asks the portal for one dialog and waits for its answer. Nothing when there is no session
// bus, or no portal on it that takes the request: then no dialog was shown, and another way
// may be tried. Once the portal has taken the request, its answer is the outcome: a pick of
// one local file, a cancel, or a failure (any other answer, or the portal gone meanwhile).
// The request dies with the host: the portal closes a request whose caller left the bus.
std::optional<FileDialogOutcome> ShowPortalFileDialog(const FileDialogRequest &request, std::string &pickedPath);
