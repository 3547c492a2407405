// Where the processes of the stress tests put their locations, so that the test, the hosts
// that add and the host that finds agree: location i of process p is <tree>/p<p>/<i>/, in
// the category CategoryOf(i), and holds the file FileOf(p, i), which no other location holds.
#pragma once

#include <string>

inline std::string LocationOf(const std::string &tree, int process, int i)
{
    return tree + "/p" + std::to_string(process) + "/" + std::to_string(i) + "/";
}

inline std::string FileOf(int process, int i)
{
    return "clip-" + std::to_string(process) + "-" + std::to_string(i) + ".avi";
}

// The same few categories for every process, the default one and a nested one among them.
inline std::string CategoryOf(int i)
{
    static const char *const kCategories[] = {"Video", "Audio", "", "Video\\Raw"};
    return kCategories[i % 4];
}
