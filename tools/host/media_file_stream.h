// A media file opened for TagLib to read. The build picks posix/ or win32/.
#pragma once

#include <memory>
#include <string>

#include <tiostream.h>

// The file at `path` (narrow text), opened read-only for TagLib; none when it cannot be
// opened or is no regular file on a disk. The stream has no name, so that TagLib tells
// the file's format by what it holds alone, never by what its name says.
std::unique_ptr<TagLib::IOStream> OpenMediaFileStream(const std::string &path);
