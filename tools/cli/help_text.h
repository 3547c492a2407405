// What `--help` prints, for the tool and for each of its commands.
#pragma once

#include <optional>
#include <string_view>

#include "tools/cli/command_line.h"

// The help of `command`, or of the tool when there is none.
std::string_view HelpText(std::optional<ToolCommand> command);
