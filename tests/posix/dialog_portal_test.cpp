// The desktop portal's dialog against a stand-in portal on a private session bus: a real bus,
// real messages, and a portal that answers as the test tells it, so that every answer the
// interface allows can be given, and the portal can leave in the middle of a request.
#include "platform/posix/dialog/file_dialog_portal.h"
#include "platform/posix/dialog/file_dialog_portal_uri.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <systemd/sd-bus.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/posix/dialog_session_bus.h"
#include "tests/support/case_name.h"
#include "tests/support/test_child.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// What the stand-in portal does with the one request it gets.
struct PortalAnswer {
    // With false no Response signal is sent, and the caller sees the portal's name vanish instead.
    bool answers = true; // false: it leaves the bus once it has taken the request
    uint32_t response = 0;
    std::vector<std::string> uris;
};

// The stand-in's side: what it was asked, written for the test to read.
struct PortalState {
    const PortalAnswer *answer;
    std::string asked;
    // Set once the request is taken, answered or not; it ends ServePortal's loop and decides its
    // exit status.
    bool done = false;
};

// Turns the options into one line each, in the order they arrive. An option it doesn't know leaves
// its bare name, so an unexpected one breaks the comparison with Asked(). The handle token goes
// out through `token` instead, because the request's path is built from it.
std::string ReadOptions(sd_bus_message *m, std::string &token)
{
    std::string seen;
    sd_bus_message_enter_container(m, SD_BUS_TYPE_ARRAY, "{sv}");
    while (sd_bus_message_enter_container(m, SD_BUS_TYPE_DICT_ENTRY, "sv") > 0) {
        const char *key = nullptr;
        sd_bus_message_read(m, "s", &key);
        const std::string name = key;
        if (name == "handle_token") {
            const char *value = nullptr;
            sd_bus_message_read(m, "v", "s", &value);
            token = value;
        } else if (name == "current_name") {
            const char *value = nullptr;
            sd_bus_message_read(m, "v", "s", &value);
            seen += "current_name=" + std::string(value) + "\n";
        } else if (name == "modal") {
            // sd-bus stores a boolean as an int; a C++ bool would be too small for what it writes.
            int modal = 0;
            sd_bus_message_read(m, "v", "b", &modal);
            seen += "modal=" + std::to_string(modal) + "\n";
        } else if (name == "current_folder") {
            sd_bus_message_enter_container(m, SD_BUS_TYPE_VARIANT, "ay");
            const void *bytes = nullptr;
            size_t size = 0;
            // `bytes` points into the message, and `size` counts the terminator that was sent, so
            // a '\0' stays in the text before the line break.
            sd_bus_message_read_array(m, 'y', &bytes, &size);
            seen += "current_folder=" + std::string(static_cast<const char *>(bytes), size) + "\n";
            sd_bus_message_exit_container(m);
        } else if (name == "filters") {
            sd_bus_message_enter_container(m, SD_BUS_TYPE_VARIANT, "a(sa(us))");
            sd_bus_message_enter_container(m, SD_BUS_TYPE_ARRAY, "(sa(us))");
            while (sd_bus_message_enter_container(m, SD_BUS_TYPE_STRUCT, "sa(us)") > 0) {
                const char *display = nullptr;
                sd_bus_message_read(m, "s", &display);
                seen += "filter=" + std::string(display);
                sd_bus_message_enter_container(m, SD_BUS_TYPE_ARRAY, "(us)");
                uint32_t kind = 0;
                const char *pattern = nullptr;
                while (sd_bus_message_read(m, "(us)", &kind, &pattern) > 0)
                    seen += " " + std::to_string(kind) + ":" + pattern;
                // The pattern array is left first, then the struct; the next struct can be entered
                // only from the outer array.
                sd_bus_message_exit_container(m);
                sd_bus_message_exit_container(m);
                seen += "\n";
            }
            sd_bus_message_exit_container(m);
            sd_bus_message_exit_container(m);
        } else {
            seen += name + "\n";
            // The value has to be passed over, since a container can be left only once its
            // contents are read.
            sd_bus_message_skip(m, "v");
        }
        sd_bus_message_exit_container(m);
    }
    return seen;
}

// Takes the request, replies with the request's path and then, if told to answer, sends the
// Response signal from that path. Returning 0 leaves a call to sd-bus's other handlers; 1 says it
// was handled.
int OnPortalCall(sd_bus_message *call, void *userdata, sd_bus_error *)
{
    auto &state = *static_cast<PortalState *>(userdata);
    const std::string method = sd_bus_message_get_member(call);
    if (method != "OpenFile" && method != "SaveFile")
        return 0;
    const char *parent = nullptr, *title = nullptr;
    sd_bus_message_read(call, "ss", &parent, &title);
    std::string token;
    state.asked = method + "\nparent=" + parent + "\ntitle=" + title + "\n" + ReadOptions(call, token);

    // The path follows the portal's convention, so that a caller can work it out from its own bus
    // name and token: the sender ":1.42" loses its colon and becomes "1_42", and the token "t"
    // gives ".../request/1_42/t".
    std::string sender = sd_bus_message_get_sender(call) + 1;
    for (char &c : sender)
        if (c == '.')
            c = '_';
    const std::string handle = "/org/freedesktop/portal/desktop/request/" + sender + "/" + token;
    sd_bus *bus = sd_bus_message_get_bus(call);
    // The reply is queued ahead of the signal on the same connection, so the caller learns the
    // path before the answer arrives.
    sd_bus_reply_method_return(call, "o", handle.c_str());
    state.done = true;
    if (!state.answer->answers)
        return 1;

    sd_bus_message *signal = nullptr;
    sd_bus_message_new_signal(bus, &signal, handle.c_str(), "org.freedesktop.portal.Request", "Response");
    sd_bus_message_append(signal, "u", state.answer->response);
    // Four containers are opened for the one entry "uris": the outer array, the dict entry, the
    // variant and the string array. The loop below closes them from the inside out.
    sd_bus_message_open_container(signal, SD_BUS_TYPE_ARRAY, "{sv}");
    sd_bus_message_open_container(signal, SD_BUS_TYPE_DICT_ENTRY, "sv");
    sd_bus_message_append(signal, "s", "uris");
    sd_bus_message_open_container(signal, SD_BUS_TYPE_VARIANT, "as");
    sd_bus_message_open_container(signal, SD_BUS_TYPE_ARRAY, "s");
    for (const std::string &uri : state.answer->uris)
        sd_bus_message_append(signal, "s", uri.c_str());
    for (int level = 0; level < 4; ++level)
        sd_bus_message_close_container(signal);
    sd_bus_send(bus, signal, nullptr);
    sd_bus_message_unref(signal);
    return 1;
}

// The stand-in portal, in a child process of its own: it takes the portal's name, tells the
// test through `readyFd`, serves one request, and writes what it was asked to `record`.
int ServePortal(const std::string &address, const PortalAnswer &answer, const fs::path &record, int readyFd)
{
    sd_bus *bus = nullptr;
    // Being a bus client makes the connection say Hello, without which the bus gives it no name.
    // The exit codes 3 to 6 tell which step failed.
    if (sd_bus_new(&bus) < 0 || sd_bus_set_address(bus, address.c_str()) < 0 || sd_bus_set_bus_client(bus, 1) < 0 ||
        sd_bus_start(bus) < 0 || sd_bus_request_name(bus, "org.freedesktop.portal.Desktop", 0) < 0)
        return 3;
    PortalState state{&answer, {}, false};
    if (sd_bus_add_object(bus, nullptr, "/org/freedesktop/portal/desktop", OnPortalCall, &state) < 0)
        return 4;
    // The byte is written once the name is owned and the handler is in place, so a request made
    // after it finds the portal, even if the loop below has not begun.
    if (write(readyFd, "r", 1) != 1)
        return 5;
    // sd_bus_process returns 0 when there is nothing left to do, and then the wait lasts 50,000
    // microseconds at most. 200 rounds therefore bound the waiting to about 10 seconds, should no
    // request come.
    for (int rounds = 0; !state.done && rounds < 200; ++rounds) {
        if (sd_bus_process(bus, nullptr) == 0)
            sd_bus_wait(bus, 50000);
    }
    std::ofstream(record) << state.asked;
    // The reply and the signal may still be queued, and closing the bus would drop them.
    sd_bus_flush(bus);
    // Leaving with the request open is how a portal that crashes looks to its callers.
    sd_bus_close(bus);
    sd_bus_unref(bus);
    return state.done ? 0 : 6;
}

class DialogPortalTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "korvane-portal-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        const char *address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        // Copied, because setenv below may overwrite what getenv returned. An unset variable is
        // kept apart from an empty one, for TearDown to unset it again.
        m_savedAddress = address ? std::optional<std::string>(address) : std::nullopt;
        m_bus.emplace(m_root);
        ASSERT_TRUE(m_bus->Listening());
        setenv("DBUS_SESSION_BUS_ADDRESS", m_bus->Address().c_str(), 1);
    }
    void TearDown() override
    {
        // The bus was given the scratch directory, so it ends before that is removed.
        m_bus.reset();
        if (m_savedAddress)
            setenv("DBUS_SESSION_BUS_ADDRESS", m_savedAddress->c_str(), 1);
        else
            unsetenv("DBUS_SESSION_BUS_ADDRESS");
        fs::remove_all(m_root);
    }

    // Shows `request` through a stand-in portal that answers with `answer`; what the portal
    // was asked goes to Asked().
    std::optional<FileDialogOutcome> Show(const FileDialogRequest &request, const PortalAnswer &answer,
                                          std::string &picked)
    {
        TestPipe ready;
        const std::string address = m_bus->Address();
        const fs::path record = m_root / "asked";
        const int readyFd = ready.WriteEnd();
        TestChild portal = TestChild::Fork([&] { return ServePortal(address, answer, record, readyFd); });
        // With the parent's copy closed, a portal that dies before it is ready leaves the pipe at
        // its end instead of open.
        ready.CloseWrite();
        EXPECT_TRUE(ready.Receive(1, 10s)) << "the stand-in portal did not start";
        const std::optional<FileDialogOutcome> outcome = ShowPortalFileDialog(request, picked);
        // The child's exit also means that its record is complete, so Asked() can be read once
        // Show has returned.
        const std::optional<int> status = portal.Wait(10s);
        EXPECT_TRUE(status && ExitedWith(*status, 0)) << "the stand-in portal got no request";
        return outcome;
    }

    std::string Asked() const
    {
        std::ifstream in(m_root / "asked");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    fs::path m_root;
    std::optional<std::string> m_savedAddress;
    std::optional<PrivateSessionBus> m_bus;
};

// A cancel is answer enough, as the test looks at the request. The file name is set but not
// expected among the options, since an open dialog doesn't send it.
TEST_F(DialogPortalTest, AsksForAModalDialogWithTheTitleFiltersAndFolder)
{
    FileDialogRequest request;
    request.title = "Locate Intro [intro.avi]";
    request.initialFileName = "intro.avi";
    // A lone 0xe9 is not valid UTF-8, so this folder could not travel as a D-Bus string.
    request.startDirectory = "/media/caf\xe9";
    request.filters = ParseDialogFilter("Video (*.avi;*.mpg)|*.avi;*.mpg|All files|*.*||");
    std::string picked;
    EXPECT_EQ(Show(request, {true, 1, {}}, picked), FileDialogOutcome::Cancelled);
    // The folder goes as bytes with its terminator: a name need not be text.
    EXPECT_EQ(Asked(), std::string("OpenFile\nparent=\ntitle=Locate Intro [intro.avi]\nmodal=1\n"
                                   "filter=Video (*.avi;*.mpg) 0:*.avi 0:*.mpg\nfilter=All files 0:*.*\n"
                                   "current_folder=/media/caf\xe9") +
                           '\0' + "\n");
}

TEST_F(DialogPortalTest, ASaveDialogOffersTheFileName)
{
    FileDialogRequest request;
    request.openFileDialog = false;
    request.initialFileName = "intro.avi";
    std::string picked;
    EXPECT_EQ(Show(request, {true, 0, {"file:///media/intro.avi"}}, picked), FileDialogOutcome::Picked);
    EXPECT_EQ(picked, "/media/intro.avi");
    EXPECT_EQ(Asked(), "SaveFile\nparent=\ntitle=\nmodal=1\ncurrent_name=intro.avi\n");
}

struct AnswerCase : NamedCase {
    PortalAnswer answer;
    FileDialogOutcome outcome;
    // What the string must hold afterwards; "unchanged" is the text the test put in, which a
    // dialog without a pick must leave alone.
    const char *picked;
};

const AnswerCase kAnswerCases[] = {
    {"OneLocalFile",
     {true, 0, {"file:///media/caf%C3%A9/intro%20one.avi"}},
     FileDialogOutcome::Picked,
     "/media/caf\xc3\xa9/intro one.avi"},
    {"Cancelled", {true, 1, {}}, FileDialogOutcome::Cancelled, "unchanged"},
    {"EndedOtherwise", {true, 2, {}}, FileDialogOutcome::Failed, "unchanged"},
    // Only a success's files are the user's pick, whatever else an answer carries.
    {"CancelledCarryingAFile", {true, 1, {"file:///media/intro.avi"}}, FileDialogOutcome::Cancelled, "unchanged"},
    {"EndedOtherwiseCarryingAFile", {true, 2, {"file:///media/intro.avi"}}, FileDialogOutcome::Failed, "unchanged"},
    {"NoFile", {true, 0, {}}, FileDialogOutcome::Failed, "unchanged"},
    {"TwoFiles", {true, 0, {"file:///a.avi", "file:///b.avi"}}, FileDialogOutcome::Failed, "unchanged"},
    {"NotALocalFile", {true, 0, {"sftp://host/a.avi"}}, FileDialogOutcome::Failed, "unchanged"},
    {"PortalLeftWithoutAnswer", {false, 0, {}}, FileDialogOutcome::Failed, "unchanged"},
};

class DialogPortalAnswerTest : public DialogPortalTest, public testing::WithParamInterface<AnswerCase> {};

TEST_P(DialogPortalAnswerTest, OnlyOneLocalFileIsAPick)
{
    std::string picked = "unchanged";
    EXPECT_EQ(Show(FileDialogRequest{}, GetParam().answer, picked), GetParam().outcome);
    EXPECT_EQ(picked, GetParam().picked);
}

INSTANTIATE_TEST_SUITE_P(Answers, DialogPortalAnswerTest, testing::ValuesIn(kAnswerCases), CaseName());

// Escapes are decoded into raw bytes: "%e9" becomes the single byte 0xe9, "%2F" a slash and "%25"
// a percent sign. A foreign host, a missing "//", a scheme in capitals, a cut or non-hex escape,
// "%00" and a bare '?' or '#' are refused.
TEST(DialogPortalUri, OnlyLocalFilesDecodeAndEveryByteComesBack)
{
    struct Case {
        const char *uri;
        const char *path; // null: not a local file
    };
    const Case cases[] = {
        {"file:///media/intro.avi", "/media/intro.avi"},
        {"file://localhost/media/intro.avi", "/media/intro.avi"},
        {"file:///caf%e9/a%2Fb%25", "/caf\xe9/a/b%"},
        {"file://host/media/intro.avi", nullptr},
        {"file:/media/intro.avi", nullptr},
        {"FILE:///media/intro.avi", nullptr},
        {"file://", nullptr},
        {"file:///a%2", nullptr},
        {"file:///a%zz", nullptr},
        {"file:///a%00b", nullptr},
        {"file:///a?b", nullptr},
        {"file:///a#b", nullptr},
    };
    for (const Case &c : cases) {
        std::string path = "unchanged";
        EXPECT_EQ(DecodeFileUri(c.uri, path), c.path != nullptr) << c.uri;
        // A refusal must leave the output as it was, even where the start of the URI could be
        // decoded.
        EXPECT_EQ(path, c.path ? c.path : "unchanged") << c.uri;
    }
}

} // namespace
