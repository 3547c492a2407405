// The relink engine's settings as the command line gives them, to relink and locate alike.
#pragma once

#include "tools/cli/command_line.h"
#include "tools/relink/relink_settings.h"

// REQUIRES: `request` names a command (relink or locate), whose name begins the run's messages.
RelinkSettings RelinkSettingsOf(const ToolRequest &request);
