// The go-to-address dialog's address.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace pixlor {

// One to four hexadecimal digits (either case), optionally after "$", blanks around them
// allowed; nothing for any other text.
std::optional<uint16_t> ParseGotoAddress(std::string_view text);

} // namespace pixlor
