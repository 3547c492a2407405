// The tool's commands, each given the request that the arguments made, each answering
// the tool's exit status.
#pragma once

#include "tools/cli/command_line.h"

int RunRelink(const ToolRequest &request);
int RunLocate(const ToolRequest &request);
int RunAddLocation(const ToolRequest &request);
int RunList(const ToolRequest &request);
int RunPrune(const ToolRequest &request);
int RunForget(const ToolRequest &request);
int RunRegistration(const ToolRequest &request);
