/*
 * Reads a frame's width and height from the start of its file without decoding any pixels.
 * ProbeFrameSize picks one probe by the codecs' file tests, in the order BMP, JPEG, PNG. The BMP
 * and PNG probes read a fixed-length prefix through ReadPrefix and take 32-bit fields from it,
 * little-endian and big-endian. The JPEG probe runs libjpeg's header parse with an error manager
 * that jumps back instead of ending the process. Every probe ends in Store, which accepts only
 * sizes from 1 to the largest int on each side.
 */
#include "cli/frame_probe.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include <jpeglib.h>

#include "image/bmp_codec.h"
#include "image/jpeg_codec.h"
#include "image/png_codec.h"

namespace {

// Reads exactly `count` bytes from the start of the file.
bool ReadPrefix(const std::string& path, std::uint8_t* buffer, std::size_t count) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    // A file shorter than `count` gives fewer bytes and fails the probe, so a truncated header
    // never reaches the field readers.
    const std::size_t got = std::fread(buffer, 1, count, file);
    std::fclose(file);
    return got == count;
}

// The four bytes are joined unsigned and then read as a signed 32-bit value, so FF FF FF FF gives
// -1. Widening to 64 bits lets ProbeBmp negate the lowest 32-bit value without overflow.
std::int64_t LE32s(const std::uint8_t* p) {
    const std::uint32_t v =
        static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
        (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
    return static_cast<std::int32_t>(v);
}

// Stays unsigned: a field of 0x80000000 gives 2147483648 rather than a negative number, and Store
// refuses it as too large.
std::int64_t BE32(const std::uint8_t* p) {
    return (static_cast<std::int64_t>(p[0]) << 24) | (static_cast<std::int64_t>(p[1]) << 16) |
           (static_cast<std::int64_t>(p[2]) << 8) | static_cast<std::int64_t>(p[3]);
}

bool Store(std::int64_t width, std::int64_t height, FrameSize& size) {
    constexpr std::int64_t kMax = std::numeric_limits<int>::max();
    // On false `size` is left as it was.
    if (width < 1 || height < 1 || width > kMax || height > kMax) {
        return false;
    }
    size.width = static_cast<int>(width);
    size.height = static_cast<int>(height);
    return true;
}

bool ProbeBmp(const std::string& path, FrameSize& size) {
    // File header (14 bytes), then biSize, biWidth and biHeight of the information header. A
    // negative height (rows stored top-down) describes a picture of the same height.
    std::uint8_t header[26];
    if (!ReadPrefix(path, header, sizeof header)) {
        return false;
    }
    // Offset 18 is the 14-byte file header plus the 4-byte biSize, and biHeight follows at 22.
    const std::int64_t width = LE32s(header + 18);
    std::int64_t height = LE32s(header + 22);
    // A height of -480 becomes 480. A negative width is not turned round, so Store refuses it.
    if (height < 0) {
        height = -height;
    }
    return Store(width, height, size);
}

bool ProbePng(const std::string& path, FrameSize& size) {
    // Signature (8 bytes), then the IHDR chunk, which must come first: length, type, width,
    // height, all big-endian.
    std::uint8_t header[24];
    if (!ReadPrefix(path, header, sizeof header)) {
        return false;
    }
    // Only the chunk type at bytes 12 to 15 is compared here. The 8 signature bytes before it are
    // not checked in this function.
    if (header[12] != 'I' || header[13] != 'H' || header[14] != 'D' || header[15] != 'R') {
        return false;
    }
    return Store(BE32(header + 16), BE32(header + 20), size);
}

struct ProbeErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// libjpeg's default error_exit ends the process. This one returns to the setjmp in ProbeJpeg with
// the value 1.
extern "C" void ProbeErrorExit(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<ProbeErrorManager*>(cinfo->err)->jump, 1);
}

// Keeps libjpeg's warnings and errors off stderr while probing.
extern "C" void ProbeOutputMessage(j_common_ptr) {}

// Only plain C objects live between setjmp and longjmp, so the jump skips no destructor.
bool ProbeJpeg(const std::string& path, FrameSize& size) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    jpeg_decompress_struct cinfo;
    ProbeErrorManager error;
    cinfo.err = jpeg_std_error(&error.base);
    error.base.error_exit = ProbeErrorExit;
    error.base.output_message = ProbeOutputMessage;
    // An error in any libjpeg call below lands here, and the decompressor and the file are
    // released before returning false.
    if (setjmp(error.jump) != 0) {
        jpeg_destroy_decompress(&cinfo);
        std::fclose(file);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, file);
    // With TRUE, a stream that holds only tables and no image is an error and jumps back.
    jpeg_read_header(&cinfo, TRUE);
    const std::int64_t width = cinfo.image_width;
    const std::int64_t height = cinfo.image_height;
    // The decompressor is destroyed right after the header, before any scanline is read.
    jpeg_destroy_decompress(&cinfo);
    std::fclose(file);
    return Store(width, height, size);
}

}  // namespace

bool ProbeFrameSize(const std::string& path, FrameSize& size) {
    if (IsBmpFile(path)) {
        return ProbeBmp(path, size);
    }
    if (IsJpegFile(path)) {
        return ProbeJpeg(path, size);
    }
    if (IsPngFile(path)) {
        return ProbePng(path, size);
    }
    return false;
}
