// A session bus of the test's own, with no service that could be started on it: a desktop
// session without a portal, until a test puts one there.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include <systemd/sd-bus.h>
#include <unistd.h>

#include "tests/support/test_child.h"

class PrivateSessionBus {
public:
    explicit PrivateSessionBus(const std::filesystem::path &directory)
        : m_socket(directory / "bus"),
          m_daemon(StartDaemon(directory, m_socket))
    {
    }

    // Waits (up to ten seconds) until the bus answers a call. The daemon makes its socket
    // before it listens on it, so only a call that comes back shows that it takes
    // connections: a client that comes earlier is refused.
    bool Listening() const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (m_daemon.Started() && std::chrono::steady_clock::now() < deadline) {
            if (Answers())
                return true;
            usleep(20000);
        }
        return false;
    }
    std::string Address() const { return "unix:path=" + m_socket.string(); }

private:
    // One round trip: the bus's own GetId, asked as a client of it.
    bool Answers() const
    {
        sd_bus *bus = nullptr;
        if (sd_bus_new(&bus) < 0)
            return false;
        sd_bus_message *reply = nullptr;
        sd_bus_error error{}; // SD_BUS_ERROR_NULL, without its C compound literal
        const bool answered = sd_bus_set_address(bus, Address().c_str()) >= 0 && sd_bus_set_bus_client(bus, 1) >= 0 &&
                              sd_bus_start(bus) >= 0 &&
                              sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                 "org.freedesktop.DBus", "GetId", &error, &reply, "") >= 0;
        sd_bus_message_unref(reply);
        sd_bus_error_free(&error);
        sd_bus_flush_close_unref(bus);
        return answered;
    }

    static TestChild StartDaemon(const std::filesystem::path &directory, const std::filesystem::path &socket)
    {
        const std::filesystem::path configuration = directory / "bus.conf";
        std::ofstream(configuration) << "<busconfig><type>session</type><listen>unix:path=" << socket.string()
                                     << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                                        "<allow send_destination=\"*\"/><allow receive_sender=\"*\"/><allow own=\"*\"/>"
                                        "</policy></busconfig>\n";
        return TestChild::Spawn({"/usr/bin/dbus-daemon", "--nofork", "--config-file=" + configuration.string()});
    }

    std::filesystem::path m_socket;
    TestChild m_daemon;
};
