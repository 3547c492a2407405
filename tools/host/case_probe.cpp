#include "tools/host/case_probe.h"

#include <cctype>

#include "tools/host/host_system.h"

bool IgnoresCaseAt(const std::string &path)
{
    std::string swapped = path;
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
        return false;
    const std::optional<FileIdentity> itself = IdentityOfFile(path);
    return itself && IdentityOfFile(swapped) == itself;
}

FileNaming NamingAt(const std::string &path, FileNaming naming)
{
    if (naming.ignoresCase || !IgnoresCaseAt(path))
        return naming;
    return {naming.syntax, true};
}
