#pragma once

#include "engine/PlatformServices.h"

namespace Desktop {

// Opens links in the user's browser through SDL, which never goes through a shell.
class SdlUrlOpener final : public Engine::UrlOpener {
public:
    void OpenUrl(const std::string& url) override;
};

}  // namespace Desktop
