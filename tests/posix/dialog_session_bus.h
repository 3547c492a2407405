// A session bus of the test's own, with no service that could be started on it: a desktop
// session without a portal, until a test puts one there.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "tests/support/test_child.h"

class PrivateSessionBus {
public:
    explicit PrivateSessionBus(const std::filesystem::path &directory)
        : m_socket(directory / "bus"),
          m_daemon(StartDaemon(directory, m_socket))
    {
    }

    // Waits (up to five seconds) until the bus takes connections.
    bool Listening() const
    {
        for (int tries = 0; tries < 100 && m_daemon.Started(); ++tries) {
            if (std::filesystem::exists(m_socket))
                return true;
            usleep(50000);
        }
        return false;
    }
    std::string Address() const { return "unix:path=" + m_socket.string(); }

private:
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
