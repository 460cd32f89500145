#pragma once

#include "engine/PlatformServices.h"

namespace Desktop {

// The desktop's stand-in for a phone's share sheet: the text goes on the clipboard, each shared
// file opens with the system's file opener, and one line says what was shared. A file that does
// not exist is left out, with a line of its own, and the rest is still shared.
class SdlShareSheet final : public Engine::ShareSheet {
public:
    void Share(const std::string& subject, const std::string& text, const std::vector<std::string>& filePaths) override;

    // A file: address for a path, with every byte outside the unreserved set and '/' escaped.
    static std::string FileAddress(const std::string& path);
};

}  // namespace Desktop
