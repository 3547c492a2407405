#include "platform/posix/dialog/file_dialog_portal.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/posix/dialog/file_dialog_portal_uri.h"
#include "platform/posix/dialog/sd_bus_library.h"

namespace {

constexpr char kPortalService[] = "org.freedesktop.portal.Desktop";
constexpr char kPortalObject[] = "/org/freedesktop/portal/desktop";
constexpr char kFileChooser[] = "org.freedesktop.portal.FileChooser";
constexpr char kRequest[] = "org.freedesktop.portal.Request";

// The portal's answers in a Response signal.
constexpr uint32_t kResponseSuccess = 0;
constexpr uint32_t kResponseCancelled = 1;

// A glob pattern in the portal's filter list (the other kind is a MIME type).
constexpr uint32_t kGlobPattern = 0;

// The loaded library; ShowPortalFileDialog goes no further when there is none.
const SdBusLibrary &Sd() { return *LoadSdBusLibrary(); }

struct BusUnref {
    void operator()(sd_bus *bus) const { Sd().sd_bus_flush_close_unref(bus); }
};
struct MessageUnref {
    void operator()(sd_bus_message *message) const { Sd().sd_bus_message_unref(message); }
};
struct SlotUnref {
    void operator()(sd_bus_slot *slot) const { Sd().sd_bus_slot_unref(slot); }
};
using Bus = std::unique_ptr<sd_bus, BusUnref>;
using Message = std::unique_ptr<sd_bus_message, MessageUnref>;
using Slot = std::unique_ptr<sd_bus_slot, SlotUnref>;

// What the signal handlers learn while the request is open.
struct Answer {
    bool done = false;
    FileDialogOutcome outcome = FileDialogOutcome::Failed;
    std::string path;
};

// The object path at which the portal will publish the request for `token`: the caller's
// unique name without its ':' and with '_' for each '.', so that the caller can listen
// for the answer before it asks and miss none.
std::string RequestPath(std::string_view uniqueName, const std::string &token)
{
    std::string sender(uniqueName.substr(uniqueName.empty() || uniqueName.front() != ':' ? 0 : 1));
    for (char &c : sender) {
        if (c == '.') {
            c = '_';
        }
    }
    return std::string(kPortalObject) + "/request/" + sender + "/" + token;
}

// A token of its own for each request of the process.
std::string NextToken()
{
    static std::atomic<unsigned> counter{0};
    return "korvane" + std::to_string(counter.fetch_add(1) + 1);
}

// The "uris" of the answer's results, when it holds exactly one local file.
bool ReadPickedPath(sd_bus_message *message, std::string &path)
{
    if (Sd().sd_bus_message_enter_container(message, SD_BUS_TYPE_ARRAY, "{sv}") < 0) {
        return false;
    }
    bool picked = false;
    while (Sd().sd_bus_message_enter_container(message, SD_BUS_TYPE_DICT_ENTRY, "sv") > 0) {
        const char *key = nullptr;
        if (Sd().sd_bus_message_read(message, "s", &key) < 0) {
            return false;
        }
        if (std::string_view(key) != "uris") {
            if (Sd().sd_bus_message_skip(message, "v") < 0) {
                return false;
            }
        } else {
            if (Sd().sd_bus_message_enter_container(message, SD_BUS_TYPE_VARIANT, "as") < 0 ||
                Sd().sd_bus_message_enter_container(message, SD_BUS_TYPE_ARRAY, "s") < 0) {
                return false;
            }
            const char *uri = nullptr;
            int count = 0;
            int got;
            while ((got = Sd().sd_bus_message_read(message, "s", &uri)) > 0) {
                ++count;
                picked = count == 1 && DecodeFileUri(uri, path);
            }
            if (got < 0 || count != 1 || Sd().sd_bus_message_exit_container(message) < 0 ||
                Sd().sd_bus_message_exit_container(message) < 0) {
                return false;
            }
        }
        if (Sd().sd_bus_message_exit_container(message) < 0) {
            return false;
        }
    }
    return picked;
}

int OnResponse(sd_bus_message *message, void *userdata, sd_bus_error *)
{
    Answer &answer = *static_cast<Answer *>(userdata);
    answer.done = true;
    uint32_t response = 0;
    if (Sd().sd_bus_message_read(message, "u", &response) < 0) {
        return 0;
    }
    if (response == kResponseCancelled) {
        answer.outcome = FileDialogOutcome::Cancelled;
    } else if (response == kResponseSuccess && ReadPickedPath(message, answer.path)) {
        answer.outcome = FileDialogOutcome::Picked;
    }
    return 0;
}

// The portal left the bus (it crashed, or was stopped): no answer will come.
int OnPortalOwnerChanged(sd_bus_message *message, void *userdata, sd_bus_error *)
{
    const char *name = nullptr, *oldOwner = nullptr, *newOwner = nullptr;
    if (Sd().sd_bus_message_read(message, "sss", &name, &oldOwner, &newOwner) >= 0 && *newOwner == '\0') {
        static_cast<Answer *>(userdata)->done = true;
    }
    return 0;
}

int AppendOption(sd_bus_message *m, const char *key, const char *type)
{
    int r = Sd().sd_bus_message_open_container(m, SD_BUS_TYPE_DICT_ENTRY, "sv");
    if (r >= 0)
        r = Sd().sd_bus_message_append(m, "s", key);
    if (r >= 0)
        r = Sd().sd_bus_message_open_container(m, SD_BUS_TYPE_VARIANT, type);
    return r;
}

int CloseOption(sd_bus_message *m)
{
    int r = Sd().sd_bus_message_close_container(m);
    return r < 0 ? r : Sd().sd_bus_message_close_container(m);
}

// The host's filter as the portal's: one (name, [(glob, pattern)...]) per choice.
int AppendFilters(sd_bus_message *m, const std::vector<FileTypeFilter> &filters)
{
    int r = AppendOption(m, "filters", "a(sa(us))");
    if (r >= 0)
        r = Sd().sd_bus_message_open_container(m, SD_BUS_TYPE_ARRAY, "(sa(us))");
    for (const FileTypeFilter &filter : filters) {
        if (r >= 0)
            r = Sd().sd_bus_message_open_container(m, SD_BUS_TYPE_STRUCT, "sa(us)");
        if (r >= 0)
            r = Sd().sd_bus_message_append(m, "s", filter.display.c_str());
        if (r >= 0)
            r = Sd().sd_bus_message_open_container(m, SD_BUS_TYPE_ARRAY, "(us)");
        for (const std::string &pattern : filter.patterns) {
            if (r >= 0)
                r = Sd().sd_bus_message_append(m, "(us)", kGlobPattern, pattern.c_str());
        }
        if (r >= 0)
            r = Sd().sd_bus_message_close_container(m);
        if (r >= 0)
            r = Sd().sd_bus_message_close_container(m);
    }
    if (r >= 0)
        r = Sd().sd_bus_message_close_container(m);
    return r < 0 ? r : CloseOption(m);
}

// The OpenFile (or SaveFile) call for `request`; its answer comes to `token`'s request.
Message BuildCall(sd_bus *bus, const FileDialogRequest &request, const std::string &token)
{
    sd_bus_message *raw = nullptr;
    if (Sd().sd_bus_message_new_method_call(bus, &raw, kPortalService, kPortalObject, kFileChooser,
                                            request.openFileDialog ? "OpenFile" : "SaveFile") < 0) {
        return nullptr;
    }
    Message call(raw);
    sd_bus_message *m = call.get();
    // No parent window: the system passes none, and the portal then makes the dialog
    // modal to nothing in particular.
    int r = Sd().sd_bus_message_append(m, "ss", "", request.title.c_str());
    if (r >= 0)
        r = Sd().sd_bus_message_open_container(m, SD_BUS_TYPE_ARRAY, "{sv}");
    if (r >= 0)
        r = Sd().sd_bus_message_append(m, "{sv}", "handle_token", "s", token.c_str());
    if (r >= 0)
        r = Sd().sd_bus_message_append(m, "{sv}", "modal", "b", 1);
    if (r >= 0 && !request.filters.empty())
        r = AppendFilters(m, request.filters);
    if (r >= 0 && !request.openFileDialog && !request.initialFileName.empty())
        r = Sd().sd_bus_message_append(m, "{sv}", "current_name", "s", request.initialFileName.c_str());
    if (r >= 0 && !request.startDirectory.empty()) {
        // A byte string with its terminator: a path need not be valid text.
        r = AppendOption(m, "current_folder", "ay");
        if (r >= 0)
            r = Sd().sd_bus_message_append_array(m, 'y', request.startDirectory.c_str(),
                                                 request.startDirectory.size() + 1);
        if (r >= 0)
            r = CloseOption(m);
    }
    if (r >= 0)
        r = Sd().sd_bus_message_close_container(m);
    return r < 0 ? nullptr : std::move(call);
}

Slot ListenForResponse(sd_bus *bus, const char *requestPath, Answer &answer)
{
    sd_bus_slot *slot = nullptr;
    if (Sd().sd_bus_match_signal(bus, &slot, kPortalService, requestPath, kRequest, "Response", OnResponse, &answer) <
        0) {
        return nullptr;
    }
    return Slot(slot);
}

// Tells the portal to take its dialog down; the caller will not wait for the answer.
void CloseRequest(sd_bus *bus, const std::string &requestPath)
{
    Sd().sd_bus_call_method(bus, kPortalService, requestPath.c_str(), kRequest, "Close", nullptr, nullptr, "");
}

} // namespace

std::optional<FileDialogOutcome> ShowPortalFileDialog(const FileDialogRequest &request, std::string &pickedPath)
{
    // A connection of its own for each dialog: the host may use the session bus itself, and
    // a connection is not to be shared between threads.
    if (!LoadSdBusLibrary()) {
        return std::nullopt;
    }
    sd_bus *raw = nullptr;
    if (Sd().sd_bus_open_user(&raw) < 0) {
        return std::nullopt;
    }
    Bus bus(raw);
    const char *uniqueName = nullptr;
    if (Sd().sd_bus_get_unique_name(bus.get(), &uniqueName) < 0) {
        return std::nullopt;
    }

    Answer answer;
    const std::string token = NextToken();
    std::string requestPath = RequestPath(uniqueName, token);
    Slot response = ListenForResponse(bus.get(), requestPath.c_str(), answer);
    sd_bus_slot *ownerSlot = nullptr;
    const std::string ownerMatch = std::string("type='signal',sender='org.freedesktop.DBus',"
                                               "interface='org.freedesktop.DBus',member='NameOwnerChanged',arg0='") +
                                   kPortalService + "'";
    if (!response ||
        Sd().sd_bus_add_match(bus.get(), &ownerSlot, ownerMatch.c_str(), OnPortalOwnerChanged, &answer) < 0) {
        return std::nullopt;
    }
    Slot owner(ownerSlot);

    Message call = BuildCall(bus.get(), request, token);
    if (!call) {
        return std::nullopt;
    }
    // An error here (no portal, or none that has a file chooser) means no dialog was shown.
    sd_bus_message *rawReply = nullptr;
    if (Sd().sd_bus_call(bus.get(), call.get(), 0, nullptr, &rawReply) < 0) {
        return std::nullopt;
    }
    Message reply(rawReply);
    const char *handle = nullptr;
    if (Sd().sd_bus_message_read(reply.get(), "o", &handle) < 0) {
        CloseRequest(bus.get(), requestPath);
        return FileDialogOutcome::Failed;
    }
    // Portals older than the token option choose the path themselves.
    if (requestPath != handle) {
        requestPath = handle;
        response = ListenForResponse(bus.get(), requestPath.c_str(), answer);
        if (!response) {
            CloseRequest(bus.get(), requestPath);
            return FileDialogOutcome::Failed;
        }
    }

    while (!answer.done) {
        int r = Sd().sd_bus_process(bus.get(), nullptr);
        if (r > 0) {
            continue;
        }
        if (r == 0) {
            r = Sd().sd_bus_wait(bus.get(), UINT64_MAX);
        }
        if (r < 0 && r != -EINTR) {
            CloseRequest(bus.get(), requestPath);
            return FileDialogOutcome::Failed;
        }
    }
    if (answer.outcome == FileDialogOutcome::Picked) {
        pickedPath = std::move(answer.path);
    }
    return answer.outcome;
}
