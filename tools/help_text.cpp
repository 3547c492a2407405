/*
 * Holds the usage texts as string literals and picks one by command, or the general text when no
 * command is given. The result is a view of a literal, so no text is copied and it stays valid for
 * the whole run. What the texts promise about options and operands is kept by the command table
 * and parser in tools/command_line.cpp, so a change there needs its counterpart here.
 */
#include "help_text.h"

namespace {

// The text starts right after the opening parenthesis, so no blank line comes first, and it ends
// with its own line end; the other texts are laid out likewise. The parser takes "-h" wherever
// "--help" is named.
constexpr std::string_view kToolHelp = R"help(usage: korvane COMMAND [OPTION...] [ARGUMENT...]

Finds moved media again through the media locator component, and shows and tidies
the directories it remembers.

commands:
  locate        resolve media paths: given ones, or a list or playlist on standard input
  add-location  remember a directory in which to look for media
  list          show the remembered directories
  prune         forget remembered directories that no longer exist
  register      enter the component in the system's class registry
  unregister    remove the component from the system's class registry

`korvane COMMAND --help` tells more of each command.

Results go to standard output, messages to standard error. Exit status: 0 done,
1 not all done (a path left unresolved, a registration refused), 2 wrong usage,
3 the component could not be loaded or used.

The component is the library beside this program (libkorvane.so.1 on Linux, found
there first and then on the system's library path; on Windows the registered
korvane.dll, which `korvane register` registers from beside korvane.exe).
)help";

// The five options are those that the command table gives locate; --help works too without being
// listed there. PATH is optional and may repeat, as the table sets no limit on this command's
// operands.
constexpr std::string_view kLocateHelp = R"help(usage: korvane locate [--category C] [--description D] [--filter F]
                      [--null] [--no-follow-moves] [PATH...]

Resolves each PATH, or with none each line of standard input (LF or CR LF; blank
lines are skipped, and lines starting with '#', as in an M3U playlist, are written
out as they are). Writes one line per path, in input order: the path that opens
now, a tab, and how it was resolved:

  valid    the path itself exists
  found    found under a remembered directory
  picked   picked by you in the locate dialog
  moved    found where an earlier pick of this run says its tree has moved
  missing  not resolved; the line holds the path as given

When you pick /new/A/b/x.wav for /old/A/b/x.wav (or it is found there), later paths
under /old are first looked for under /new (/old/A/c/y.wav at /new/A/c/y.wav), so
one pick serves a whole moved tree. Nothing on disk is moved, renamed or written.

options:
  --category C       the media's category, whose remembered directories are
                     searched first (default: the default category only)
  --description D    names the media in the dialog's title
  --filter F         the dialog's file types, as "Audio|*.wav;*.flac|All|*.*||"
  --null             paths in and lines out end with NUL instead of a line end
                     (for names that hold line breaks; no '#' lines then)
  --no-follow-moves  learn nothing from picks; every path goes to the component

Exit status: 0 every path resolved, 1 some did not, 2 wrong usage. On a terminal,
progress is shown on standard error.
)help";

// DIR stands without brackets because the parser refuses the command without it, and a second
// directory as well.
constexpr std::string_view kAddLocationHelp = R"help(usage: korvane add-location [--category C] DIR

Remembers DIR as the newest directory of the category (default: the default
category), where `locate` and every other host of the component look for media.
DIR is made absolute and stored with a separator at its end, as a directory that the
dialog gave would be; the stored text is printed.

options:
  --category C  the category to remember DIR for
)help";

// The quoted "(default)" holds a closing parenthesis followed by a quote, which would end a raw
// string without a delimiter; the word help as delimiter keeps it text.
constexpr std::string_view kListHelp = R"help(usage: korvane list [--category C]

Shows the remembered directories of every category (or of category C), newest
first, each category under its name ("(default)" for the default category). A
directory that no longer exists is marked "(no longer exists)".
)help";

// The command table gives --dry-run to prune alone; another command answers it as an unknown
// option.
constexpr std::string_view kPruneHelp = R"help(usage: korvane prune [--category C] [--dry-run]

Forgets the remembered directories that no longer exist, of every category (or of
category C), and says which it removed. A program that is running with those
directories loaded writes them back when it next saves what it remembers.

options:
  --category C  prune only category C
  --dry-run     say what would be removed, and remove nothing
)help";

// The command takes neither operands nor options of its own, so there is no options section:
// "korvane register x" fails with "unexpected argument 'x'".
constexpr std::string_view kRegisterHelp = R"help(usage: korvane register

Enters the component in the system's class registry through its own
self-registration, so that hosts can create it by its class or by its name.
)help";

constexpr std::string_view kUnregisterHelp = R"help(usage: korvane unregister

Removes the component's entries from the system's class registry through its own
self-registration. The remembered directories stay.
)help";

} // namespace

std::string_view HelpText(std::optional<ToolCommand> command)
{
    if (!command)
        return kToolHelp;
    // There is no default label, so a compiler that checks switches over enums can point out a
    // command added without its text.
    switch (*command) {
    case ToolCommand::Locate: return kLocateHelp;
    case ToolCommand::AddLocation: return kAddLocationHelp;
    case ToolCommand::List: return kListHelp;
    case ToolCommand::Prune: return kPruneHelp;
    case ToolCommand::Register: return kRegisterHelp;
    case ToolCommand::Unregister: return kUnregisterHelp;
    }
    // Reached only by a value that is none of the cases, since each of them returns.
    return kToolHelp;
}
