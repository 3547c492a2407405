/*
 * Looks a file up a second time under a name with its letters' case swapped and compares the two
 * identities: for "/mnt/Disk1/" the second lookup is "/mnt/dISK1".
 */
#include "tools/host/case_probe.h"

#include <cctype>

#include "tools/host/host_system.h"

std::optional<bool> IgnoresCaseAt(const std::string &path)
{
    std::string swapped = path;
    // The name must end the text, because nameStart is counted back from the end.
    while (!swapped.empty() && kFileNaming.syntax.IsSeparator(swapped.back()))
        swapped.pop_back();
    const size_t nameStart = swapped.size() - LastComponent(swapped, kFileNaming.syntax).size();
    bool changed = false;
    for (size_t i = nameStart; i < swapped.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(swapped[i]);
        if (std::isupper(c) || std::islower(c)) {
            swapped[i] = static_cast<char>(std::isupper(c) ? std::tolower(c) : std::toupper(c));
            changed = true;
        }
    }
    if (!changed)
        return std::nullopt;
    const std::optional<FileIdentity> itself = IdentityOfFile(path);
    if (!itself)
        return std::nullopt;
    // A swapped name that finds nothing is an empty optional, which cannot equal `itself`: the
    // answer is then false, not none.
    return IdentityOfFile(swapped) == itself;
}
