// What the user asks the tool to do, read from its arguments.
#pragma once

#include <optional>
#include <string>
#include <vector>

enum class ToolCommand { Relink, Locate, AddLocation, List, Prune, Forget, Register, Unregister };

struct ToolRequest {
    // None: the tool's own help (`korvane --help`) or its version.
    std::optional<ToolCommand> command;
    // The help of `command` (or of the tool) was asked for; nothing else is done.
    bool help = false;
    bool version = false;
    // The options' values; an option left out stays empty. An empty category given as
    // `--category ""` names the default category.
    std::optional<std::string> category;
    std::optional<std::string> description;
    std::optional<std::string> filter;
    std::vector<std::string> searchDirectories;
    bool nullSeparated = false;
    bool followMoves = true;
    bool dialogs = true;
    std::optional<size_t> maxDialogs;
    bool trustNames = false;
    bool ignoreCase = false;
    bool inPlace = false;
    bool backup = true;
    std::optional<std::string> output;
    std::optional<std::string> report;
    // Every entry's report line on standard error, not only those left for the user.
    bool verbose = false;
    bool dryRun = false;
    bool force = false;
    bool includeAbsent = false;
    bool askAgain = false;
    // The playlists of `relink`, the paths of `locate`, the directory of `add-location`,
    // the old prefixes of `forget`.
    std::vector<std::string> operands;
};

struct ParsedArguments {
    ToolRequest request;
    // Empty when the arguments make a request; otherwise the one-line reason they do not.
    std::string error;
};

// Reads the arguments after the program's name: a command, then its options and
// operands in any order. An option takes its value as `--name value` or `--name=value`;
// `--` ends the options, so that a path may start with a dash.
ParsedArguments ParseArguments(const std::vector<std::string> &arguments);

// The command's name as the user types it.
const char *CommandName(ToolCommand command);

// Every command, in the order of the tool's help.
std::vector<ToolCommand> ToolCommands();
