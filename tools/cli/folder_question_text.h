// What the folder question says, in the same words on the terminal and in a dialog.
#pragma once

#include <string>

#include "tools/relink/folder_question.h"

// "the evidence cannot tell where OLD went (2 entries: x.wav, y.wav)": the old folder and
// as many of the names asked for as fit on a line.
std::string UndecidedFolderSentence(const FolderQuestion &question);
