/*
 * Writes a share to stderr: one line for subject and text, then one for each path, without
 * checking that the file exists.
 */
#include "platform/sdl/LogShareSheet.h"

#include <cstdio>

namespace Desktop {

void LogShareSheet::Share(const std::string& subject, const std::string& text, const std::vector<std::string>& filePaths) {
    std::fprintf(stderr, "rollway: share \"%s\": %s\n", subject.c_str(), text.c_str());
    for (const std::string& path : filePaths) {
        std::fprintf(stderr, "rollway:   with %s\n", path.c_str());
    }
}

}  // namespace Desktop
