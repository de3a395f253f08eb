#include "image/bmp_codec.h"
// Placeholder until the BMP codec lands.
bool IsBmpFile(const std::string&) {
    return false;
}
DibImage* ReadBmpFile(const std::string&) {
    return nullptr;
}
bool WriteBmpFile(const std::uint8_t*, const std::uint8_t*, const std::string&, PhysicalSize) {
    return false;
}
