/*
 * Turns the arguments after the program's name into a ToolRequest, or into a one-line error when
 * they make none. ParseArguments settles the tool-wide options, finds the command in the table
 * that Commands() holds and hands over to ParseCommandArguments, which takes each option through
 * FindOption, the command's own list of options and Apply. Two tables drive this: one says how an
 * option is spelled and whether it has a value, the other which command accepts it. Operand counts
 * and relink's output rules are checked after the last argument, so options and operands may come
 * in any order. Problems are returned as text, not printed.
 */
#include "tools/cli/command_line.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

namespace {

// An option apart from its spelling: "-o" and "--output" are both Output. A new one needs a row in
// kOptions, a case in Apply and a place in the list of a command that accepts it; Help needs no
// such place, because the parser lets it through for every command.
enum class Option {
    Category,
    Description,
    Filter,
    Search,
    Null,
    NoFollowMoves,
    NoDialog,
    MaxDialogs,
    TrustNames,
    IgnoreCase,
    InPlace,
    NoBackup,
    Output,
    Report,
    Verbose,
    DryRun,
    Force,
    IncludeAbsent,
    AskAgain,
    Help,
};

struct OptionSpec {
    std::string_view name;
    Option option;
    // Decides whether the parser may consume the following argument; a wrong value here would turn
    // an operand into a value, or a value into an operand.
    bool takesValue;
};

// Names are matched whole, with no abbreviations and no bundled letters: "-o=FILE" is split at its
// '=' and found, while "-oFILE" and "-vh" are unknown options.
constexpr std::array kOptions = {
    OptionSpec{"--category", Option::Category, true},
    OptionSpec{"--description", Option::Description, true},
    OptionSpec{"--filter", Option::Filter, true},
    OptionSpec{"--search", Option::Search, true},
    OptionSpec{"--null", Option::Null, false},
    OptionSpec{"--no-follow-moves", Option::NoFollowMoves, false},
    OptionSpec{"--no-dialog", Option::NoDialog, false},
    OptionSpec{"--max-dialogs", Option::MaxDialogs, true},
    OptionSpec{"--trust-names", Option::TrustNames, false},
    OptionSpec{"--ignore-case", Option::IgnoreCase, false},
    OptionSpec{"--in-place", Option::InPlace, false},
    OptionSpec{"--no-backup", Option::NoBackup, false},
    OptionSpec{"--output", Option::Output, true},
    OptionSpec{"-o", Option::Output, true},
    OptionSpec{"--report", Option::Report, true},
    OptionSpec{"--verbose", Option::Verbose, false},
    OptionSpec{"-v", Option::Verbose, false},
    OptionSpec{"--dry-run", Option::DryRun, false},
    OptionSpec{"--force", Option::Force, false},
    OptionSpec{"--include-absent", Option::IncludeAbsent, false},
    OptionSpec{"--ask-again", Option::AskAgain, false},
    OptionSpec{"--help", Option::Help, false},
    OptionSpec{"-h", Option::Help, false},
};

// Bounds on the operand count. One and AtLeastOne make the first operand required; One and None
// also cap the count, at 1 and 0.
enum class Operands { None, One, AtLeastOne, Any };

struct CommandSpec {
    // Has to view a string literal, because CommandName gives out its data() as a C string.
    std::string_view name;
    ToolCommand command;
    std::vector<Option> options;
    Operands operands;
    std::string_view operandName; // what an operand is, for the message when it is missing
};

// What relink and locate share: how entries are looked for and when the user is asked.
const std::vector<Option> kResolvingOptions = {Option::Category,   Option::Description,   Option::Filter,
                                               Option::Search,     Option::NoFollowMoves, Option::NoDialog,
                                               Option::MaxDialogs, Option::TrustNames,    Option::IgnoreCase};

// Works on a copy, so that one command's additions do not leak into the list shared with the
// other.
std::vector<Option> ResolvingOptionsAnd(std::initializer_list<Option> more)
{
    std::vector<Option> options = kResolvingOptions;
    options.insert(options.end(), more);
    return options;
}

// The order of this table is the order that ToolCommands gives out. It is built on the first call
// and reads kResolvingOptions, so it must not be called from another file's static initializer,
// which may run before that vector exists.
const std::array<CommandSpec, 8> &Commands()
{
    static const std::array<CommandSpec, 8> commands = {
        CommandSpec{"relink", ToolCommand::Relink,
                    ResolvingOptionsAnd({Option::InPlace, Option::NoBackup, Option::Output, Option::Report,
                                         Option::Verbose, Option::AskAgain, Option::DryRun}),
                    Operands::AtLeastOne, "a playlist"},
        CommandSpec{"locate", ToolCommand::Locate, ResolvingOptionsAnd({Option::Null, Option::Report}), Operands::Any,
                    ""},
        CommandSpec{
            "add-location", ToolCommand::AddLocation, {Option::Category, Option::Force}, Operands::One, "a directory"},
        CommandSpec{"list", ToolCommand::List, {Option::Category}, Operands::None, ""},
        CommandSpec{
            "prune", ToolCommand::Prune, {Option::Category, Option::DryRun, Option::IncludeAbsent}, Operands::None, ""},
        CommandSpec{"forget", ToolCommand::Forget, {Option::Category}, Operands::AtLeastOne, "an old prefix"},
        CommandSpec{"register", ToolCommand::Register, {}, Operands::None, ""},
        CommandSpec{"unregister", ToolCommand::Unregister, {}, Operands::None, ""},
    };
    return commands;
}

// The pointer goes into the constant table and stays valid for the whole run; null means that no
// option has this spelling.
const OptionSpec *FindOption(std::string_view name)
{
    const auto found =
        std::find_if(kOptions.begin(), kOptions.end(), [&](const OptionSpec &spec) { return spec.name == name; });
    return found == kOptions.end() ? nullptr : &*found;
}

std::optional<size_t> Count(const std::string &text)
{
    size_t count = 0;
    // Since from_chars skips no blanks and takes no minus sign for an unsigned type, " 5" and "-1"
    // fail. It stops at the first character that is no digit, so "12x" gives 12 with `end` at the
    // x, which the check below refuses; a number too large for size_t sets `error`.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return count;
}

// Takes one option's value into the request; false when the value is not one it takes.
bool Apply(Option option, std::string value, ToolRequest &request)
{
    switch (option) {
    case Option::Category: request.category = std::move(value); break;
    case Option::Description: request.description = std::move(value); break;
    case Option::Filter: request.filter = std::move(value); break;
    // Repeated --search options add up, in the order given; for the other options with a value,
    // the last one given wins.
    case Option::Search: request.searchDirectories.push_back(std::move(value)); break;
    case Option::Null: request.nullSeparated = true; break;
    case Option::NoFollowMoves: request.followMoves = false; break;
    case Option::NoDialog: request.dialogs = false; break;
    // The one case that can refuse its value. Zero is a count like any other, distinct from the
    // empty optional of an option left out.
    case Option::MaxDialogs: request.maxDialogs = Count(value); return request.maxDialogs.has_value();
    case Option::TrustNames: request.trustNames = true; break;
    case Option::IgnoreCase: request.ignoreCase = true; break;
    case Option::InPlace: request.inPlace = true; break;
    case Option::NoBackup: request.backup = false; break;
    case Option::Output: request.output = std::move(value); break;
    case Option::Report: request.report = std::move(value); break;
    case Option::Verbose: request.verbose = true; break;
    case Option::DryRun: request.dryRun = true; break;
    case Option::Force: request.force = true; break;
    case Option::IncludeAbsent: request.includeAbsent = true; break;
    case Option::AskAgain: request.askAgain = true; break;
    case Option::Help: request.help = true; break;
    }
    return true;
}

// A lone "-" and an empty argument are operands. "--" passes as an option here, so the caller has
// to test for it before it looks up a name.
bool IsOption(std::string_view argument) { return argument.size() > 1 && argument[0] == '-'; }

ParsedArguments Failure(std::string error) { return {{}, std::move(error)}; }

// The combinations of relink's output options that make no sense, each with its reason.
std::string RelinkOutputProblem(const ToolRequest &request)
{
    // Tests whether --output was given, not what it holds: `--output ""` conflicts with --in-place
    // as well.
    if (request.inPlace && request.output)
        return "--in-place and --output exclude each other";
    if (!request.backup && !request.inPlace)
        return "--no-backup goes with --in-place";
    // Holds with --output too, since one output cannot take several playlists.
    if (!request.inPlace && request.operands.size() > 1)
        return "several playlists are relinked --in-place only";
    return {};
}

// The options and operands after the command's name.
ParsedArguments ParseCommandArguments(const CommandSpec &command, const std::vector<std::string> &arguments)
{
    const std::string prefix = "korvane " + std::string(command.name) + ": ";
    const std::string seeHelp = " (see korvane " + std::string(command.name) + " --help)";
    ParsedArguments parsed;
    parsed.request.command = command.command;
    bool optionsEnded = false;
    // Starts at 1 because arguments[0] is the command's name.
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string &argument = arguments[i];
        // After "--" everything is an operand, a second "--" included.
        if (optionsEnded || !IsOption(argument)) {
            parsed.request.operands.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        const size_t equals = argument.find('=');
        // Without an '=' the position is npos and substr takes the whole argument. With several,
        // the first one splits: "--filter=a=b" is the name "--filter" and the value "a=b".
        const std::string_view name = std::string_view(argument).substr(0, equals);
        const OptionSpec *spec = FindOption(name);
        // An option that exists but belongs to another command is reported as unknown, just like a
        // misspelled one.
        const bool known =
            spec && (spec->option == Option::Help ||
                     std::find(command.options.begin(), command.options.end(), spec->option) != command.options.end());
        if (!known)
            return Failure(prefix + "unknown option '" + std::string(name) + "'" + seeHelp);
        std::string value;
        // The next argument is taken whatever it looks like: `--category --force` sets the
        // category to "--force". The increment keeps the loop from reading it again.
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
        // Passes a copy of the value, because the message below still quotes it after a refusal.
        if (!Apply(spec->option, value, parsed.request))
            return Failure(prefix + "option '" + std::string(name) + "' takes a count, not '" + value + "'" + seeHelp);
    }
    // Help needs no operands, so it returns before they are counted. The loop has run to its end
    // by then, so an unknown option next to --help is still an error.
    if (parsed.request.help)
        return parsed;

    const auto &operands = parsed.request.operands;
    const bool needsOne = command.operands == Operands::One || command.operands == Operands::AtLeastOne;
    if (needsOne && operands.empty())
        return Failure(prefix + "missing " + std::string(command.operandName) + seeHelp);
    // Also the index of the first operand too many: with One and the operands "a" and "b" it is 1,
    // and the message names "b". For the unbounded kinds it equals the size, so the check below
    // cannot fail.
    const size_t allowed = command.operands == Operands::One    ? 1
                           : command.operands == Operands::None ? 0
                                                                : operands.size();
    if (operands.size() > allowed)
        return Failure(prefix + "unexpected argument '" + operands[allowed] + "'" + seeHelp);
    if (command.command == ToolCommand::Relink)
        if (const std::string problem = RelinkOutputProblem(parsed.request); !problem.empty())
            return Failure(prefix + problem + seeHelp);
    return parsed;
}

} // namespace

ParsedArguments ParseArguments(const std::vector<std::string> &arguments)
{
    if (arguments.empty())
        return Failure("korvane: missing command (see korvane --help)");
    const std::string &first = arguments.front();
    // These count only as the first argument, and whatever follows them is ignored. The command
    // stays empty, which stands for the tool itself.
    if (first == "--help" || first == "-h" || first == "--version") {
        ParsedArguments parsed;
        parsed.request.help = first != "--version";
        parsed.request.version = first == "--version";
        return parsed;
    }
    for (const CommandSpec &command : Commands())
        if (command.name == first)
            return ParseCommandArguments(command, arguments);
    // Only the wording differs: "-x" is called an option, while "-" or an empty text is called a
    // command.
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

std::vector<ToolCommand> ToolCommands()
{
    std::vector<ToolCommand> commands;
    for (const CommandSpec &spec : Commands())
        commands.push_back(spec.command);
    return commands;
}
