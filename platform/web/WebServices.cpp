/*
 * Passes links, shares and saved files from the game to the browser through inline JavaScript.
 * Strings cross as C pointers and are turned into JavaScript strings before the call returns, so
 * the caller's buffers need live no longer than that. StoreSync compares a fingerprint of the
 * folder with the one taken at the last copy: Tick does so at intervals, while SyncNow copies
 * without asking.
 */
#include "platform/web/WebServices.h"

#include <dirent.h>
#include <emscripten.h>
#include <sys/stat.h>

#include "engine/DataFolder.h"

namespace {

// clang-format off
EM_JS(void, OpenInNewTab, (const char* url), {
    window.open(UTF8ToString(url), "_blank", "noopener");
});

EM_JS(void, ShareOrSave, (const char* subject, const char* text, const char* path), {
    const title = UTF8ToString(subject);
    const message = UTF8ToString(text);
    const file = UTF8ToString(path);
    let files = [];
    if (file.length > 0) {
        // An unreadable screenshot leaves the list empty, so the text is still shared.
        try {
            const bytes = FS.readFile(file);
            files = [new File([bytes], file.split("/").pop(), {type: "image/png"})];
        } catch (error) {
            console.warn("rollway: the screenshot " + file + " cannot be read for sharing");
        }
    }
    const shared = {title: title, text: message, files: files};
    if (navigator.share && (!navigator.canShare || navigator.canShare(shared))) {
        // A rejected share, such as a sheet the user closes, is swallowed, and the return keeps
        // the clipboard and the download from running as well.
        navigator.share(shared).catch(() => {});
        return;
    }
    if (navigator.clipboard && navigator.clipboard.writeText) {
        navigator.clipboard.writeText(message).catch(() => {});
    }
    if (files.length > 0) {
        const link = document.createElement("a");
        link.href = URL.createObjectURL(files[0]);
        link.download = files[0].name;
        document.body.appendChild(link);
        link.click();
        link.remove();
        // The object URL has to outlive the click, since the download may still be reading it;
        // revoking it later lets the image's memory go.
        setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    }
});

EM_JS(void, SyncFolderOut, (), {
    FS.syncfs(false, (error) => {
        if (error) {
            console.warn("rollway: saving to IndexedDB failed: " + error);
        }
    });
});
// clang-format on

// Checking the folder is a few stat calls on memory; once a second is plenty.
constexpr double CheckEverySeconds = 1.0;

}  // namespace

namespace Web {

void WebUrlOpener::OpenUrl(const std::string& url) { OpenInNewTab(url.c_str()); }

void WebShareSheet::Share(const std::string& subject, const std::string& text, const std::vector<std::string>& filePaths) {
    ShareOrSave(subject.c_str(), text.c_str(), filePaths.empty() ? "" : filePaths.front().c_str());
}

// The folder as found at the start counts as already stored, so the first copy waits for a change.
StoreSync::StoreSync(std::string dataFolder) : folder(std::move(dataFolder)) { syncedStamp = FolderStamp(); }

void StoreSync::Tick(double realTimeSeconds) {
    if (realTimeSeconds - lastCheck < CheckEverySeconds) {
        return;
    }
    lastCheck = realTimeSeconds;
    if (FolderStamp() != syncedStamp) {
        SyncNow();
    }
}

void StoreSync::SyncNow() {
    // Stamped before the copy starts, so a later write still differs and is caught by a following
    // check.
    syncedStamp = FolderStamp();
    SyncFolderOut();
    ++syncs;
}

// Every file's size and change time folded into one number: any write changes it.
uint64_t StoreSync::FolderStamp() const {
    uint64_t stamp = 1469598103934665603ull;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) {
        return stamp;
    }
    while (dirent* entry = readdir(dir)) {
        struct stat info {};
        // Only regular files directly in the folder count; an empty folder gives the same stamp as
        // a missing one.
        if (stat(Engine::JoinPath(folder, entry->d_name).c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
            for (uint64_t part : {static_cast<uint64_t>(info.st_size), static_cast<uint64_t>(info.st_mtim.tv_sec),
                                  static_cast<uint64_t>(info.st_mtim.tv_nsec), static_cast<uint64_t>(info.st_ino)}) {
                stamp = (stamp ^ part) * 1099511628211ull;
            }
        }
    }
    closedir(dir);
    return stamp;
}

}  // namespace Web
