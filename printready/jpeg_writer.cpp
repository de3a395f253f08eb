// JPEG through libjpeg-turbo's row interface: baseline, 4:4:4 (a strip one or two dots wide keeps
// its own colour), JFIF density in dots per inch. Baseline without optimised Huffman tables is
// what lets the library compress row by row instead of holding the whole picture.
//
// The library's fatal errors leave through an exception thrown from its error_exit hook, as in
// image/jpeg_codec.cpp (libjpeg-turbo is built with unwind tables and owns everything it
// allocates, so jpeg_destroy_compress cleans up after any error).
#include <cstdio>
#include <stdexcept>
#include <vector>

// jpeglib.h needs FILE and size_t declared before it.
#include <jerror.h>
#include <jpeglib.h>

#include "printready/format_writers.h"
#include "printready/writer_support.h"

namespace printready {
namespace {

struct JpegError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void ThrowJpegError(j_common_ptr cinfo) {
    char message[JMSG_LENGTH_MAX] = {};
    (*cinfo->err->format_message)(cinfo, message);
    throw JpegError(message);
}

void DropMessage(j_common_ptr, int) {}

constexpr std::size_t kOutputBytes = std::size_t{1} << 16;

// Writes the compressed bytes straight to the new file's descriptor, keeping the errno of a
// failed write so the reason can be reported.
struct FdDestination {
    jpeg_destination_mgr manager{};
    int fd = -1;
    int error = 0;
    std::vector<JOCTET> buffer = std::vector<JOCTET>(kOutputBytes);

    static FdDestination* Of(j_compress_ptr cinfo) {
        return reinterpret_cast<FdDestination*>(cinfo->dest);
    }
    static void Init(j_compress_ptr cinfo) {
        FdDestination* self = Of(cinfo);
        self->manager.next_output_byte = self->buffer.data();
        self->manager.free_in_buffer = self->buffer.size();
    }
    static boolean Empty(j_compress_ptr cinfo) {
        FdDestination* self = Of(cinfo);
        self->Flush(cinfo, self->buffer.size());
        Init(cinfo);
        return TRUE;
    }
    static void Term(j_compress_ptr cinfo) {
        FdDestination* self = Of(cinfo);
        self->Flush(cinfo, self->buffer.size() - self->manager.free_in_buffer);
    }
    void Flush(j_compress_ptr cinfo, std::size_t size) {
        error = WriteAll(fd, buffer.data(), size);
        if (error != 0) {
            ERREXIT(cinfo, JERR_FILE_WRITE);
        }
    }
};
static_assert(offsetof(FdDestination, manager) == 0, "the library sees the manager only");

class JpegWriter final : public RowWriterBase {
  public:
    JpegWriter(const std::string& path, const OutputSpec& spec) : RowWriterBase(path, spec) {
        cinfo_.err = jpeg_std_error(&errors_);
        errors_.error_exit = ThrowJpegError;
        errors_.emit_message = DropMessage;
    }
    ~JpegWriter() override {
        if (created_) {
            jpeg_destroy_compress(&cinfo_);
        }
    }

    bool Start() {
        if (!Create()) {
            return false;
        }
        destination_.fd = fd();
        destination_.manager.init_destination = FdDestination::Init;
        destination_.manager.empty_output_buffer = FdDestination::Empty;
        destination_.manager.term_destination = FdDestination::Term;
        return Call([&] {
            jpeg_create_compress(&cinfo_);
            created_ = true;
            cinfo_.dest = &destination_.manager;
            cinfo_.image_width = static_cast<JDIMENSION>(spec().width);
            cinfo_.image_height = static_cast<JDIMENSION>(spec().height);
            cinfo_.input_components = 3;
            cinfo_.in_color_space = JCS_RGB;
            jpeg_set_defaults(&cinfo_);
            jpeg_set_quality(&cinfo_, spec().quality, TRUE);
            for (int c = 0; c < cinfo_.num_components; ++c) {
                cinfo_.comp_info[c].h_samp_factor = 1;
                cinfo_.comp_info[c].v_samp_factor = 1;
            }
            cinfo_.optimize_coding = FALSE;
            cinfo_.write_JFIF_header = TRUE;
            cinfo_.density_unit = 1;  // dots per inch
            cinfo_.X_density = static_cast<UINT16>(spec().dpiX);
            cinfo_.Y_density = static_cast<UINT16>(spec().dpiY);
            jpeg_start_compress(&cinfo_, TRUE);
        });
    }

  protected:
    bool Put(const std::uint8_t* rgb, std::int64_t count) override {
        return Call([&] {
            JSAMPROW rows[64];
            for (std::int64_t done = 0; done < count;) {
                const auto n = static_cast<JDIMENSION>(std::min<std::int64_t>(64, count - done));
                for (JDIMENSION i = 0; i < n; ++i) {
                    // The library only reads the rows it is given.
                    rows[i] = const_cast<JSAMPROW>(rgb + (done + i) * RowBytes());
                }
                const JDIMENSION written = jpeg_write_scanlines(&cinfo_, rows, n);
                if (written == 0) {
                    // Only a suspending destination takes no rows; ours never suspends.
                    throw JpegError("the library took no rows");
                }
                done += written;
            }
        });
    }

    bool Complete() override {
        return Call([&] { jpeg_finish_compress(&cinfo_); });
    }

  private:
    template <typename Body>
    bool Call(Body body) {
        try {
            body();
            return true;
        } catch (const JpegError& error) {
            if (destination_.error != 0) {
                return FailWrite(destination_.error);
            }
            return Fail("cannot write " + path() + ": " + error.what());
        }
    }

    jpeg_compress_struct cinfo_{};
    jpeg_error_mgr errors_{};
    FdDestination destination_;
    bool created_ = false;
};

}  // namespace

std::unique_ptr<RowWriter> OpenJpegWriter(const std::string& path, const OutputSpec& spec,
                                          std::string& error) {
    return StartWriter<JpegWriter>(path, spec, error);
}

}  // namespace printready
