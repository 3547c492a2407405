/*
 * Turns the argument list into a request or an error message, driven by two tables: one says how
 * each option is spelt and whether it takes a value, the other which options and how many operands
 * each command accepts. ParseArguments finds the command by its exact name and hands the rest to
 * ParseCommandArguments, which checks each argument against both tables and lets Apply store it.
 * The first error ends the parse with a message that points to --help.
 */
#include "command_line.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

enum class Option { Category, Description, Filter, Null, NoFollowMoves, DryRun, Help };

struct OptionSpec {
    std::string_view name;
    Option option;
    bool takesValue;
};

// A new option needs a row here, a case in Apply and a place in the list of each command that
// takes it; --help alone is accepted without being listed.
constexpr std::array kOptions = {
    OptionSpec{"--category", Option::Category, true},
    OptionSpec{"--description", Option::Description, true},
    OptionSpec{"--filter", Option::Filter, true},
    OptionSpec{"--null", Option::Null, false},
    OptionSpec{"--no-follow-moves", Option::NoFollowMoves, false},
    OptionSpec{"--dry-run", Option::DryRun, false},
    OptionSpec{"--help", Option::Help, false},
};

enum class Operands { None, One, Any };

struct CommandSpec {
    std::string_view name;
    ToolCommand command;
    std::vector<Option> options;
    Operands operands;
    std::string_view operandName; // what the one operand is, for the message when it is missing
};

// Built once, at the first call: the option vectors allocate, so the table cannot be constexpr as
// kOptions is.
const std::array<CommandSpec, 6> &Commands()
{
    static const std::array<CommandSpec, 6> commands = {
        CommandSpec{"locate",
                    ToolCommand::Locate,
                    {Option::Category, Option::Description, Option::Filter, Option::Null, Option::NoFollowMoves},
                    Operands::Any,
                    ""},
        CommandSpec{"add-location", ToolCommand::AddLocation, {Option::Category}, Operands::One, "a directory"},
        CommandSpec{"list", ToolCommand::List, {Option::Category}, Operands::None, ""},
        CommandSpec{"prune", ToolCommand::Prune, {Option::Category, Option::DryRun}, Operands::None, ""},
        CommandSpec{"register", ToolCommand::Register, {}, Operands::None, ""},
        CommandSpec{"unregister", ToolCommand::Unregister, {}, Operands::None, ""},
    };
    return commands;
}

const OptionSpec *FindOption(std::string_view name)
{
    const auto found =
        std::find_if(kOptions.begin(), kOptions.end(), [&](const OptionSpec &spec) { return spec.name == name; });
    return found == kOptions.end() ? nullptr : &*found;
}

// A repeated option with a value overwrites the earlier one, so the last wins; for the flags
// `value` is empty and unused.
void Apply(Option option, std::string value, ToolRequest &request)
{
    switch (option) {
    case Option::Category: request.category = std::move(value); break;
    case Option::Description: request.description = std::move(value); break;
    case Option::Filter: request.filter = std::move(value); break;
    case Option::Null: request.nullSeparated = true; break;
    case Option::NoFollowMoves: request.followMoves = false; break;
    case Option::DryRun: request.dryRun = true; break;
    case Option::Help: request.help = true; break;
    }
}

// A lone "-" and an empty argument count as operands.
bool IsOption(std::string_view argument) { return argument.size() > 1 && argument[0] == '-'; }

ParsedArguments Failure(std::string error) { return {{}, std::move(error)}; }

// The options and operands after the command's name.
ParsedArguments ParseCommandArguments(const CommandSpec &command, const std::vector<std::string> &arguments)
{
    const std::string prefix = "korvane " + std::string(command.name) + ": ";
    const std::string seeHelp = " (see korvane " + std::string(command.name) + " --help)";
    ParsedArguments parsed;
    parsed.request.command = command.command;
    bool optionsEnded = false;
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string &argument = arguments[i];
        // After "--" even "-x.wav" is an operand, and so is a second "--".
        if (optionsEnded || !IsOption(argument)) {
            parsed.request.operands.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        // Without '=' `equals` is npos and `name` is the whole argument; "--filter=a=b" is split
        // at the first '=', giving the value "a=b".
        const size_t equals = argument.find('=');
        const std::string_view name = std::string_view(argument).substr(0, equals);
        const OptionSpec *spec = name == "-h" ? FindOption("--help") : FindOption(name);
        const bool known = spec && (spec->option == Option::Help ||
                                    std::find(command.options.begin(), command.options.end(), spec->option) !=
                                        command.options.end());
        if (!known)
            return Failure(prefix + "unknown option '" + std::string(name) + "'" + seeHelp);
        std::string value;
        // The next argument is taken as the value even when it starts with '-': in "--category
        // --null" the category is "--null". "--category=" gives an empty value.
        if (spec->takesValue) {
            if (equals != std::string::npos)
                value = argument.substr(equals + 1);
            else if (i + 1 < arguments.size())
                value = arguments[++i];
            else
                return Failure(prefix + "option '" + std::string(name) + "' needs a value" + seeHelp);
        } else if (equals != std::string::npos) {
            return Failure(prefix + "option '" + std::string(name) + "' takes no value" + seeHelp);
        }
        Apply(spec->option, std::move(value), parsed.request);
    }
    // Help wins over the operand checks, so "korvane add-location --help" needs no directory; an
    // unknown option before or after it has already failed above.
    if (parsed.request.help)
        return parsed;

    const auto &operands = parsed.request.operands;
    if (command.operands == Operands::One && operands.empty())
        return Failure(prefix + "missing " + std::string(command.operandName) + seeHelp);
    // This is also the index of the first operand too many: for add-location with operands a and b
    // it is 1, and the message names b.
    const size_t allowed = command.operands == Operands::Any ? operands.size()
                           : command.operands == Operands::One ? 1
                                                               : 0;
    if (operands.size() > allowed)
        return Failure(prefix + "unexpected argument '" + operands[allowed] + "'" + seeHelp);
    return parsed;
}

} // namespace

ParsedArguments ParseArguments(const std::vector<std::string> &arguments)
{
    if (arguments.empty())
        return Failure("korvane: missing command (see korvane --help)");
    const std::string &first = arguments.front();
    if (first == "--help" || first == "-h") {
        ParsedArguments parsed;
        parsed.request.help = true;
        return parsed;
    }
    for (const CommandSpec &command : Commands())
        if (command.name == first)
            return ParseCommandArguments(command, arguments);
    // Only the wording of the error differs here: nothing but help is accepted before the
    // command's name.
    if (IsOption(first))
        return Failure("korvane: unknown option '" + first + "' (see korvane --help)");
    return Failure("korvane: unknown command '" + first + "' (see korvane --help)");
}

const char *CommandName(ToolCommand command)
{
    for (const CommandSpec &spec : Commands())
        if (spec.command == command)
            return spec.name.data();
    return "";
}
