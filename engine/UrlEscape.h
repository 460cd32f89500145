#pragma once

#include <string>
#include <string_view>

namespace Engine {

// The engine's address escaping, byte by byte over the UTF-8 text: a space becomes '+';
// control bytes, bytes above 126 and the characters @&;:<>=?"'/\!#%+$,{}|^[]` become '%' and
// two lowercase hex digits; every other byte is copied.
std::string EscapeUrl(std::string_view text);

}  // namespace Engine
