#include "platform/resource_string.h"

#include "platform/classlib/module_state.h"

bool LoadResourceString(UINT id, std::string &text)
{
    text.clear();
    const auto module = static_cast<HINSTANCE>(AfxGetResourceHandle());
    // LoadStringA tells how much it copied, not how long the string is, and cuts a string
    // that does not fit; a copy that fills the buffer may have been cut, so it is read
    // again with more room. The table's strings are short: the first read is the last.
    std::string buffer(128, '\0');
    while (true) {
        const int copied = LoadStringA(module, id, buffer.data(), static_cast<int>(buffer.size()));
        if (copied <= 0) {
            return false;
        }
        if (static_cast<size_t>(copied) + 1 < buffer.size()) {
            text.assign(buffer.data(), static_cast<size_t>(copied));
            return true;
        }
        buffer.resize(buffer.size() * 2);
    }
}
