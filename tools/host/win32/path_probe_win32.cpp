#include "tools/host/path_probe.h"

#include <string>

#include "tools/host/host_system.h"

// Windows keeps no folders open: a share resolves the whole path in one request.
struct PathProbe::OpenFolders {};

PathProbe::PathProbe() = default;

PathProbe::~PathProbe() = default;

bool PathProbe::Exists(std::string_view path) { return PathExists(std::string(path)); }
