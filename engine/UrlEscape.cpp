/*
 * Builds the escaped copy in one pass, with NeedsPercent deciding which bytes become hex.
 */
#include "engine/UrlEscape.h"

namespace Engine {

namespace {
bool NeedsPercent(unsigned char byte) {
    if (byte < 32 || byte > 126) {
        return true;
    }
    constexpr std::string_view Reserved = "@&;:<>=?\"'/\\!#%+$,{}|^[]`";
    return Reserved.find(static_cast<char>(byte)) != std::string_view::npos;
}
}  // namespace

std::string EscapeUrl(std::string_view text) {
    constexpr char Hex[] = "0123456789abcdef";
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        // Unsigned, so the shift below gives an index from 0 to 15 even for bytes above 127.
        auto byte = static_cast<unsigned char>(c);
        // NeedsPercent does not catch a space, which would otherwise be copied unchanged.
        if (byte == ' ') {
            escaped.push_back('+');
        } else if (NeedsPercent(byte)) {
            escaped.push_back('%');
            // High half first: byte 0xC3 gives "%c3".
            escaped.push_back(Hex[byte >> 4]);
            escaped.push_back(Hex[byte & 0x0f]);
        } else {
            escaped.push_back(c);
        }
    }
    return escaped;
}

}  // namespace Engine
