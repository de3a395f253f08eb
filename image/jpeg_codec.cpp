#include "image/jpeg_codec.h"
// Placeholder until the JPEG codec lands.
bool IsJpegFile(const std::string&) {
    return false;
}
DibImage* ReadJpegFile(const std::string&) {
    return nullptr;
}
bool WriteJpegFile(const std::uint8_t*, const std::uint8_t*, const std::string&, PhysicalSize) {
    return false;
}
void SwapRedBlue(std::uint8_t*, std::size_t) {}
