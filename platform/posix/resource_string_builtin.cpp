// The string table compiled into the library: Linux has no resource section to load it from.
#include "platform/resource_string.h"

#include "resources/string_ids.h"

namespace {

struct StringTableEntry {
    UINT id;
    const char *text;
};

constexpr StringTableEntry kStringTable[] = {
#define KORVANE_STRING(id, text) {id, text},
#include "resources/string_table.inc"
#undef KORVANE_STRING
};

} // namespace

bool LoadResourceString(UINT id, std::string &text)
{
    for (const StringTableEntry &entry : kStringTable) {
        if (entry.id == id) {
            text = entry.text;
            return true;
        }
    }
    text.clear();
    return false;
}
