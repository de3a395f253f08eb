/*
 * Writes reasons out in English by filling their numbered placeholders.
 */
#include "base/reason.h"

#include <cctype>

std::string FillReason(const std::string& pattern, const std::vector<std::string>& values) {
    std::string result;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // Only one digit is read: with two values "%12" becomes the first value followed by "2". A
        // "%" at the end or before a non-digit stays as it is.
        if (pattern[i] == '%' && i + 1 < pattern.size() &&
            std::isdigit(static_cast<unsigned char>(pattern[i + 1]))) {
            const std::size_t number = static_cast<std::size_t>(pattern[i + 1] - '0');
            if (number >= 1 && number <= values.size()) {
                result += values[number - 1];
                ++i;
                continue;
            }
        }
        result += pattern[i];
    }
    return result;
}

std::string Reason::English() const {
    if (text == nullptr) {
        return {};
    }
    std::vector<std::string> all = values;
    // The detail's English goes after the values: with three values it fills %4.
    if (detail != nullptr) {
        all.push_back(detail->English());
    }
    return FillReason(text->english, all);
}
