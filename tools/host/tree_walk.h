// The walk through the trees that a relink searches: every file under a folder, at any
// depth, in one order however it is read.
//
// A walk costs one listing of each folder, and a large library has thousands of them, each
// a wait on the disk or a round trip to a share; so a few threads read the folders ahead of
// the one the walk is at, the next ones first, while the calling thread takes their files
// in the order of a walk that reads one folder after another: the folder's files, then each
// folder inside it in turn. What is read ahead is bounded, and a folder that no reader has
// taken yet when the walk reaches it is read by the calling thread itself.
#pragma once

#include <functional>
#include <string>

// Calls `take` with the full path of every file under `directory` (with its trailing
// separator), at any depth, and `listed` (when given) once each folder's files have been
// taken, both on the calling thread alone. A linked folder is not entered, so that a link
// back up the tree cannot make the walk endless; an unreadable folder is passed over. An
// exception of `take` or `listed` ends the walk, every reader with it, and is thrown on.
void ListFilesUnder(const std::string &directory, const std::function<void(std::string path)> &take,
                    const std::function<void()> &listed = {});
