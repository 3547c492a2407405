/*
 * Shows an old folder's question as a list dialog, one row for each candidate folder and a last
 * one for none, and turns the result into a FolderAnswer. The flag for a preceding cancel lives
 * from call to call, so one object has to serve the whole run.
 */
#include "tools/cli/dialog_folder_prompt.h"

#include <cstdio>

#include "tools/cli/folder_question_text.h"
#include "tools/host/list_dialog.h"

FolderAnswer DialogFolderPrompt::operator()(const FolderQuestion &question)
{
    ListDialogQuestion dialog;
    dialog.title = m_messagePrefix + "where did " + question.oldFolder + " go?" +
                   (m_afterACancel ? " (cancel skips all the rest)" : "");
    std::string sentence = UndecidedFolderSentence(question);
    // Capitalizes the sentence by overwriting its first letter, which works because
    // UndecidedFolderSentence begins with "the".
    sentence.front() = 'T';
    dialog.text = sentence + ". Which folder holds them now?";
    dialog.itemHeading = "Folder";
    dialog.describedHeading = "What tells it apart";
    for (const FolderQuestion::Option &option : question.options)
        dialog.rows.push_back({option.folder, option.described});
    dialog.rows.push_back({"None of these", ""});

    const ListDialogAnswer answer = ShowListDialog(dialog);
    switch (answer.end) {
    case ListDialogAnswer::End::Confirmed:
        m_afterACancel = false;
        // With three options the rows 0 to 2 are folders and row 3 is "None of these", which falls
        // through to the empty answer, as does no row at all.
        if (answer.chosen && *answer.chosen < question.options.size())
            return {answer.chosen, false};
        return {};
    case ListDialogAnswer::End::Cancelled: {
        // Read before the flag is set, so a first cancel ends this question alone.
        const bool second = m_afterACancel;
        m_afterACancel = true;
        return {std::nullopt, second};
    }
    case ListDialogAnswer::End::Failed: break;
    }
    std::fputs((m_messagePrefix + "the folder question could not be shown; what the evidence left undecided stays so\n")
                   .c_str(),
               stderr);
    return {std::nullopt, true};
}
