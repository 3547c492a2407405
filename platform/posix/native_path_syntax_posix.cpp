/*
 * Makes the POSIX path rules the native ones on this platform.
 */
#include "platform/path_syntax.h"

const PathSyntax kNativePathSyntax = kPosixPathSyntax;
