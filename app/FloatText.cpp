/*
 * Reads a float from a whole text, through from_chars where the library offers it for floats and
 * otherwise through strtof behind checks that narrow it to the same forms.
 */
#include "app/FloatText.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>

#if defined(__cpp_lib_to_chars)

bool ParseFloatText(std::string_view text, float& value) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

#else

bool ParseFloatText(std::string_view text, float& value) {
    std::string_view digits = text.substr(text.starts_with('-') ? 1 : 0);
    // strtof takes more than from_chars: leading blanks, a plus sign, hex.
    if (digits.empty() || digits.front() == '+' || digits.front() == ' ' ||
        (digits.size() > 1 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))) {
        return false;
    }
    // Also stops a second minus sign, as in "--5", and blanks other than the space, such as a tab.
    if (digits.front() != '.' && (digits.front() < '0' || digits.front() > '9') && digits.front() != 'i' &&
        digits.front() != 'I' && digits.front() != 'n' && digits.front() != 'N') {
        return false;
    }
    // strtof needs a terminating NUL, which a string_view does not promise.
    std::string terminated(text);
    char* end = nullptr;
    errno = 0;
    float parsed = std::strtof(terminated.c_str(), &end);
    if (errno == ERANGE || end != terminated.c_str() + terminated.size()) {
        return false;
    }
    value = parsed;
    return true;
}

#endif
