// Decimal text to a number for the kit's numeric fields: an optional leading "-" and digits,
// nothing else. Numbers beyond the int range saturate at its ends.
#pragma once

#include <climits>
#include <cstdint>
#include <optional>
#include <string>

namespace pixlor::kit {

inline std::optional<int> ParseIntSaturating(const std::u16string& text)
{
    size_t i = 0;
    const bool negative = !text.empty() && text[0] == u'-';
    if (negative)
        i = 1;
    if (i >= text.size())
        return std::nullopt;
    int64_t v = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c < u'0' || c > u'9')
            return std::nullopt;
        if (v <= int64_t(INT_MAX) + 1)
            v = v * 10 + (c - u'0'); // stops growing once past the int range
    }
    if (negative)
        v = -v;
    return int(v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : v);
}

inline int SaturateToInt(int64_t v) { return int(v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : v); }

inline std::u16string ToText(int64_t v)
{
    const std::string s = std::to_string(v);
    return std::u16string(s.begin(), s.end());
}

} // namespace pixlor::kit
