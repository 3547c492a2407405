#include "tools/cli/relink_settings_of.h"

#include "tools/cli/dialog_folder_prompt.h"
#include "tools/cli/terminal_folder_prompt.h"
#include "tools/host/host_system.h"
#include "tools/host/run_interruption.h"

RelinkSettings RelinkSettingsOf(const ToolRequest &request)
{
    RelinkSettings settings;
    settings.messagePrefix = std::string("korvane ") + CommandName(*request.command) + ": ";
    settings.category = request.category;
    settings.description = request.description.value_or("");
    settings.filter = request.filter.value_or("");
    settings.searchDirectories = request.searchDirectories;
    settings.followMoves = request.followMoves;
    // A pick's folder is one that the component itself remembers: a dry run asks for none.
    settings.dialogs = request.dialogs && !request.dryRun;
    settings.dryRun = request.dryRun;
    settings.maxDialogs = request.maxDialogs;
    settings.trustNames = request.trustNames;
    settings.ignoreCase = request.ignoreCase;
    // relink remembers what the user declined per playlist entry; a cancel counts as the
    // user's only where a dialog can reach the user at all.
    // The entries that the evidence leaves undecided are asked for once for each old
    // folder: on the terminal, where there is one to answer on, else in a list dialog. A
    // dry run may ask: it takes the answer, and teaches nothing.
    if (request.dialogs && TerminalCanAsk())
        settings.chooseFolder = [prefix = settings.messagePrefix](const FolderQuestion &question) {
            return AskOnTheTerminal(prefix, question, &RunInterruption::Interrupted);
        };
    else if (request.dialogs && DialogsCanReachTheUser())
        settings.chooseFolder = DialogFolderPrompt(settings.messagePrefix);
    settings.declineDeclaresGone = request.command == ToolCommand::Relink && DialogsCanReachTheUser();
    return settings;
}
