#pragma once
// The order a person reads numbered file names in: runs of digits compare by their value, so
// "frame2" comes before "frame10", and everything else compares byte by byte.

#include <string>
#include <vector>

namespace frames {

// True when a comes before b in natural order. Digit runs of equal value compare by length
// (fewer leading zeros first: "f1" before "f01"), then the names byte by byte, so the order is
// total and the same on every machine and locale.
bool NaturalLess(const std::string& a, const std::string& b);

// The names sorted in natural order.
void SortNatural(std::vector<std::string>& names);

}  // namespace frames
