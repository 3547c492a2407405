/*
 * Defines the Windows path syntax from backslash, slash and `true`.
 */
#include "path_syntax.h"

const PathSyntax kNativePathSyntax{"\\/", true};
