// The file dialog over the common dialog of Windows.
#include "platform/file_dialog_request.h"

#include "platform/win32/common_dialog_call.h"

// The common dialog needs no display named: the session's desktop is there.
bool PlatformFileDialogCanBeShown() { return true; }

FileDialogOutcome ShowPlatformFileDialog(const FileDialogRequest &request, std::string &pickedPath)
{
    CommonDialogCall call(request);
    const BOOL confirmed =
        request.openFileDialog ? GetOpenFileNameA(&call.Parameters()) : GetSaveFileNameA(&call.Parameters());
    if (!confirmed) {
        // Both cancelling and failing answer FALSE; only the extended error tells them apart.
        return CommDlgExtendedError() == 0 ? FileDialogOutcome::Cancelled : FileDialogOutcome::Failed;
    }
    std::string picked = call.FileBufferText();
    if (picked.empty()) {
        return FileDialogOutcome::Failed;
    }
    pickedPath = std::move(picked);
    return FileDialogOutcome::Picked;
}
