/*
 * Arms one change notification on the Locations key and its subkeys at construction; Writes then
 * polls the event that the notification signals.
 */
#include "bench/support/registry_write_count.h"

#include "platform/platform.h"
#include "store/location_layout.h"
#include "platform/registry_key.h"

struct RegistryWriteCount::Watch {
    RegistryKey key;
    HANDLE changed = nullptr;
    ~Watch()
    {
        if (changed)
            CloseHandle(changed);
    }
};

RegistryWriteCount::RegistryWriteCount() : m_watch(std::make_unique<Watch>())
{
    // Manual reset: a wait does not clear the event, so once a change has signalled it, repeated
    // calls of Writes keep giving 1.
    m_watch->changed = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    const std::string locations(kLocationsKey);
    if (m_watch->changed &&
        RegOpenKeyExA(HKEY_CURRENT_USER, locations.c_str(), 0, KEY_NOTIFY, m_watch->key.Receive()) == ERROR_SUCCESS)
        RegNotifyChangeKeyValue(m_watch->key.Get(), TRUE, REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET,
                                m_watch->changed, TRUE);
}

RegistryWriteCount::~RegistryWriteCount() = default;

long RegistryWriteCount::Writes() const
{
    return m_watch->changed && WaitForSingleObject(m_watch->changed, 0) == WAIT_OBJECT_0 ? 1 : 0;
}
