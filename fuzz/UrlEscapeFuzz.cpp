// Arbitrary text escaped for an address (the tweet's text): the result holds only bytes that
// are safe in a query, and unescaping it gives the text back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/UrlEscape.h"

namespace {

constexpr std::string_view Escaped = "@&;:<>=?\"'/\\!#%+$,{}|^[]`";

bool IsCopied(unsigned char c) { return c > 0x20 && c < 0x7f && Escaped.find(static_cast<char>(c)) == std::string_view::npos; }

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// Aborts on anything EscapeUrl must not produce.
std::string Unescape(std::string_view escaped) {
    std::string text;
    for (size_t i = 0; i < escaped.size(); ++i) {
        char c = escaped[i];
        if (c == '+') {
            text += ' ';
        } else if (c == '%') {
            if (i + 2 >= escaped.size()) {
                std::abort();
            }
            int high = HexDigit(escaped[i + 1]);
            int low = HexDigit(escaped[i + 2]);
            if (high < 0 || low < 0) {
                std::abort();
            }
            unsigned char byte = static_cast<unsigned char>(high * 16 + low);
            if (IsCopied(byte) || byte == ' ') {
                std::abort();  // copied bytes and the space have their own forms
            }
            text += static_cast<char>(byte);
            i += 2;
        } else if (IsCopied(static_cast<unsigned char>(c))) {
            text += c;
        } else {
            std::abort();
        }
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (Unescape(Engine::EscapeUrl(text)) != text) {
        std::abort();
    }
    return 0;
}
