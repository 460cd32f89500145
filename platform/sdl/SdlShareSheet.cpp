/*
 * Puts the text on the clipboard, opens each file through SDL and logs one summary line. A step
 * that fails does not stop the later ones.
 */
#include "platform/sdl/SdlShareSheet.h"

#include <SDL.h>

#include <filesystem>
#include <system_error>

#include "engine/Log.h"

namespace Desktop {

std::string SdlShareSheet::FileAddress(const std::string& path) {
    constexpr char Hex[] = "0123456789ABCDEF";
    std::string address = "file://";
    for (char c : path) {
        auto byte = static_cast<unsigned char>(c);
        bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
                     byte == '-' || byte == '_' || byte == '.' || byte == '~' || byte == '/';
        if (plain) {
            address.push_back(c);
        } else {
            address.push_back('%');
            address.push_back(Hex[byte >> 4]);
            address.push_back(Hex[byte & 0x0f]);
        }
    }
    return address;
}

void SdlShareSheet::Share(const std::string& subject, const std::string& text, const std::vector<std::string>& filePaths) {
    bool onClipboard = SDL_SetClipboardText(text.c_str()) == 0;
    std::string opened;
    for (const std::string& path : filePaths) {
        std::error_code error;
        // The overload with an error code does not throw, so a path that cannot be examined counts
        // as no file.
        if (path.empty() || !std::filesystem::is_regular_file(path, error)) {
            Engine::Log::Warn("share: \"%s\" is not a file; it is left out", path.c_str());
            continue;
        }
        if (SDL_OpenURL(FileAddress(path).c_str()) != 0) {
            Engine::Log::Warn("share: cannot open %s (%s)", path.c_str(), SDL_GetError());
            continue;
        }
        // Collects the paths that did open, joined by commas, for the summary line.
        opened += opened.empty() ? path : ", " + path;
    }
    Engine::Log::Warn("share \"%s\": %s%s%s%s", subject.c_str(), text.c_str(),
                      onClipboard ? " (on the clipboard)" : " (the clipboard refused it)",
                      opened.empty() ? "" : ", opened ", opened.c_str());
}

}  // namespace Desktop
