/*
 * Words the folder question from the old folder's name, the number of its entries and the first
 * few of their names.
 */
#include "tools/cli/folder_question_text.h"

namespace {

std::string NamesShown(const std::vector<std::string> &names)
{
    constexpr size_t kShown = 3;
    std::string shown;
    for (size_t i = 0; i < names.size() && i < kShown; ++i)
        shown += (i == 0 ? "" : ", ") + names[i];
    // The cut keeps the sentence short: five names a to e are shown as "a, b, c and 2 more".
    if (names.size() > kShown)
        shown += " and " + std::to_string(names.size() - kShown) + " more";
    return shown;
}

} // namespace

std::string UndecidedFolderSentence(const FolderQuestion &question)
{
    return "the evidence cannot tell where " + question.oldFolder + " went (" + std::to_string(question.names.size()) +
           (question.names.size() == 1 ? " entry: " : " entries: ") + NamesShown(question.names) + ")";
}
