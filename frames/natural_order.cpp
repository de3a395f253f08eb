#include "frames/natural_order.h"

#include <algorithm>
#include <cstddef>

namespace frames {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Compares the digit runs a[i..iEnd) and b[j..jEnd) by value: leading zeros skipped, then the
// longer run is larger, then the digits decide. Returns <0, 0 or >0.
int CompareNumbers(const std::string& a, std::size_t i, std::size_t iEnd, const std::string& b,
                   std::size_t j, std::size_t jEnd) {
    while (i < iEnd && a[i] == '0')
        ++i;
    while (j < jEnd && b[j] == '0')
        ++j;
    const std::size_t lengthA = iEnd - i;
    const std::size_t lengthB = jEnd - j;
    if (lengthA != lengthB)
        return lengthA < lengthB ? -1 : 1;
    for (; i < iEnd; ++i, ++j) {
        if (a[i] != b[j])
            return a[i] < b[j] ? -1 : 1;
    }
    return 0;
}

}  // namespace

bool NaturalLess(const std::string& a, const std::string& b) {
    std::size_t i = 0;
    std::size_t j = 0;
    int runLengthTieBreak = 0;  // the first digit runs of equal value but different length
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            std::size_t iEnd = i;
            while (iEnd < a.size() && IsDigit(a[iEnd]))
                ++iEnd;
            std::size_t jEnd = j;
            while (jEnd < b.size() && IsDigit(b[jEnd]))
                ++jEnd;
            const int byValue = CompareNumbers(a, i, iEnd, b, j, jEnd);
            if (byValue != 0)
                return byValue < 0;
            if (runLengthTieBreak == 0 && iEnd - i != jEnd - j) {
                runLengthTieBreak = (iEnd - i) < (jEnd - j) ? -1 : 1;
            }
            i = iEnd;
            j = jEnd;
            continue;
        }
        if (a[i] != b[j]) {
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
        }
        ++i;
        ++j;
    }
    if (i < a.size() || j < b.size())
        return j < b.size();  // the shorter rest first
    if (runLengthTieBreak != 0)
        return runLengthTieBreak < 0;
    return false;
}

void SortNatural(std::vector<std::string>& names) {
    std::sort(names.begin(), names.end(), NaturalLess);
}

}  // namespace frames
