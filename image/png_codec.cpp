#include "image/png_codec.h"
// Placeholder until the PNG codec lands.
bool IsPngFile(const std::string&) {
    return false;
}
DibImage* ReadPngFile(const std::string&) {
    return nullptr;
}
bool WritePngFile(const std::uint8_t*, const std::uint8_t*, const std::string&, PhysicalSize) {
    return false;
}
