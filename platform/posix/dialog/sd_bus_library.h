// sd-bus, the D-Bus client of libsystemd, as the desktop portal's dialog uses it.
//
// The library is loaded when a portal dialog is first asked for, so that hosts which never
// show one do not carry it, and it stays loaded for the rest of the process even when this
// library is unloaded: libsystemd keeps state per thread, which an unload would leave
// behind pointing into nothing.
#pragma once

#include <systemd/sd-bus.h>

#define KORVANE_SD_BUS_FUNCTIONS(X)                                                                                    \
    X(sd_bus_open_user)                                                                                                \
    X(sd_bus_flush_close_unref)                                                                                        \
    X(sd_bus_get_unique_name)                                                                                          \
    X(sd_bus_match_signal)                                                                                             \
    X(sd_bus_add_match)                                                                                                \
    X(sd_bus_slot_unref)                                                                                               \
    X(sd_bus_call)                                                                                                     \
    X(sd_bus_call_method)                                                                                              \
    X(sd_bus_process)                                                                                                  \
    X(sd_bus_wait)                                                                                                     \
    X(sd_bus_message_new_method_call)                                                                                  \
    X(sd_bus_message_unref)                                                                                            \
    X(sd_bus_message_append)                                                                                           \
    X(sd_bus_message_append_array)                                                                                     \
    X(sd_bus_message_open_container)                                                                                   \
    X(sd_bus_message_close_container)                                                                                  \
    X(sd_bus_message_enter_container)                                                                                  \
    X(sd_bus_message_exit_container)                                                                                   \
    X(sd_bus_message_read)                                                                                             \
    X(sd_bus_message_skip)

// The functions, under their own names.
struct SdBusLibrary {
// `name` also names the member it declares, where no parentheses can go.
#define KORVANE_SD_BUS_MEMBER(name) decltype(&::name) name = nullptr; // NOLINT(bugprone-macro-parentheses)
    KORVANE_SD_BUS_FUNCTIONS(KORVANE_SD_BUS_MEMBER)
#undef KORVANE_SD_BUS_MEMBER
};

// The process's one copy; null when libsystemd, or one of the functions, is not there.
const SdBusLibrary *LoadSdBusLibrary();
