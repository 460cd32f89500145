#pragma once

#include "engine/PlatformServices.h"

namespace Desktop {

// The desktop has no share sheet: the share is written to stderr and nothing is opened.
class LogShareSheet final : public Engine::ShareSheet {
public:
    void Share(const std::string& subject, const std::string& text, const std::vector<std::string>& filePaths) override;
};

}  // namespace Desktop
