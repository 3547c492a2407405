// The question for an old folder's undecided entries, asked on the terminal: a numbered
// list on standard error, answered on standard input.
#pragma once

#include <functional>
#include <string>

#include "tools/relink/folder_question.h"

// Whether the user can be asked on the terminal: standard input and standard error are one.
bool TerminalCanAsk();

// Asks `question` with each line begun by `messagePrefix`. The answer: a number of the
// list; an empty line or "n", none of these; "q", none and no more questions. Anything
// else is asked again. The end of the input, input that cannot be read, or the run's
// interruption (which `interrupted` tells) answer none and no more questions.
FolderAnswer AskOnTheTerminal(const std::string &messagePrefix, const FolderQuestion &question,
                              const std::function<bool()> &interrupted);
