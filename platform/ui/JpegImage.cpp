// SPDX-License-Identifier: MIT
#include "platform/ui/JpegImage.h"

#include "platform/ui/Screen.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>

#include <jpeglib.h>

namespace platform::ui {

namespace {

// The process-wide override of the screen colour depth, where zero means ask the screen. The
// constructor reads it when it picks the default pixel format, so a change only affects images
// created afterwards.
int& ScreenDepth() {
    static int depth = 0; // 0: ask the screen
    return depth;
}

// The decoder's view of a TJPEGImage's settings, filled by OptionsOf. ScaleDenom is libjpeg's
// scale denominator (1, 2, 4 or 8) over a numerator of 1.
struct DecodeOptions {
    bool Gray = false;
    bool EightBit = false;
    bool Fast = false;
    bool Progressive = false;
    bool Smoothing = true;
    unsigned ScaleDenom = 1;
};

// Pixels holds Height rows of Width*Components bytes, packed with no padding. When Indexed,
// Components is 1, each byte indexes Palette, and every palette entry is 0xFFRRGGBB.
struct Decoded {
    int Width = 0;
    int Height = 0;
    int Components = 0;
    bool Indexed = false;
    std::vector<std::uint8_t> Pixels;
    std::vector<std::uint32_t> Palette;
};

// libjpeg's own error handling ends the process; this one returns to the decoder.
struct ErrorManager {
    // Base has to be the first member, because ErrorExit casts libjpeg's err pointer back to the
    // whole ErrorManager.
    jpeg_error_mgr Base;
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
};

// It formats libjpeg's message into Message, then jumps back to Decode's setjmp. That branch
// destroys the decompressor and hands the text to the caller.
[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
    auto* manager = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, manager->Message);
    std::longjmp(manager->Jump, 1);
}

// A warning means damaged data (a truncated file among them): that is an error here too.
void EmitMessage(j_common_ptr cinfo, int level) {
    // libjpeg passes -1 for a warning and 0 or more for trace messages, so trace output is dropped
    // and only warnings end the decode.
    if (level < 0) {
        ErrorExit(cinfo);
    }
}

void ReadRows(jpeg_decompress_struct& cinfo, std::vector<std::uint8_t>& pixels) {
    std::size_t stride = static_cast<std::size_t>(cinfo.output_width) *
                         static_cast<std::size_t>(cinfo.output_components);
    while (cinfo.output_scanline < cinfo.output_height) {
        // With a stride of 300 (width 100, 3 components), scanline 2 starts at byte 600. Each
        // buffered pass writes the same buffer again from row 0.
        JSAMPROW row = pixels.data() + stride * cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
}

// No C++ object is made between setjmp and a possible longjmp; the results go to objects
// that live outside.
bool Decode(const std::vector<std::uint8_t>& data, const DecodeOptions& options, bool headerOnly,
            Decoded& out, std::string& error) {
    jpeg_decompress_struct cinfo;
    ErrorManager errors;
    // The struct is zeroed so that jpeg_destroy_decompress in the error branch finds nothing to
    // free when an error comes before jpeg_create_decompress.
    std::memset(&cinfo, 0, sizeof cinfo);
    cinfo.err = jpeg_std_error(&errors.Base);
    errors.Base.error_exit = ErrorExit;
    errors.Base.emit_message = EmitMessage;
    errors.Message[0] = '\0';
    // setjmp gives 0 on the first return. It gives nonzero after ErrorExit's longjmp from any
    // libjpeg call below, including the header-only path.
    if (setjmp(errors.Jump) != 0) {
        jpeg_destroy_decompress(&cinfo);
        error = errors.Message;
        return false;
    }
    jpeg_create_decompress(&cinfo);
    // The source reads straight from data, which stays alive because the whole decode finishes
    // inside this call.
    jpeg_mem_src(&cinfo, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.scale_num = 1;
    // For example, jsQuarter gives a denominator of 4, so a 1600x1200 file comes out as 400x300.
    cinfo.scale_denom = options.ScaleDenom;
    cinfo.do_block_smoothing = options.Smoothing ? TRUE : FALSE;
    cinfo.out_color_space = options.Gray ? JCS_GRAYSCALE : JCS_RGB;
    // Gray output is also quantized. Both gray and 8-bit give an indexed bitmap with a palette of
    // at most 236 colours.
    const bool quantize = options.EightBit || options.Gray;
    if (quantize) {
        cinfo.quantize_colors = TRUE;
        cinfo.desired_number_of_colors = 236;
    }
    if (options.Fast) {
        cinfo.dct_method = JDCT_IFAST;
        cinfo.two_pass_quantize = FALSE;
        cinfo.dither_mode = JDITHER_ORDERED;
    }
    if (headerOnly) {
        // The header-only size goes through the scale, so Width and Height match the bitmap a full
        // decode at the same settings would give.
        jpeg_calc_output_dimensions(&cinfo);
        out.Width = static_cast<int>(cinfo.output_width);
        out.Height = static_cast<int>(cinfo.output_height);
        jpeg_destroy_decompress(&cinfo);
        return true;
    }
    // The chosen settings are saved here because the buffered loop overwrites them for the early
    // passes.
    const J_DCT_METHOD chosenDct = cinfo.dct_method;
    const boolean chosenTwoPass = cinfo.two_pass_quantize;
    const J_DITHER_MODE chosenDither = cinfo.dither_mode;
    // Buffering needs both progressive display and a multi-scan file. A baseline file decodes in
    // one pass even with ProgressiveDisplay on.
    const bool buffered = options.Progressive && jpeg_has_multiple_scans(&cinfo);
    if (buffered) {
        cinfo.buffered_image = TRUE;
        if (quantize) {
            // In buffered-image mode both quantizers must be enabled before jpeg_start_decompress,
            // so that each pass may use either one.
            cinfo.enable_1pass_quant = TRUE;
            cinfo.enable_2pass_quant = TRUE;
        }
    }
    jpeg_start_decompress(&cinfo);
    out.Width = static_cast<int>(cinfo.output_width);
    out.Height = static_cast<int>(cinfo.output_height);
    out.Components = cinfo.output_components;
    // The buffer is sized only after jpeg_start_decompress, because the output dimensions and
    // component count are final only then.
    out.Pixels.resize(static_cast<std::size_t>(cinfo.output_width) *
                      static_cast<std::size_t>(cinfo.output_height) *
                      static_cast<std::size_t>(cinfo.output_components));
    if (!buffered) {
        ReadRows(cinfo, out.Pixels);
    } else {
        // A pass for each scan as it arrives: the early ones fast and plain, the last one
        // with the chosen settings.
        for (;;) {
            // Input is consumed until the next scan starts, the end of the image is reached, or
            // the source suspends.
            int state = 0;
            do {
                state = jpeg_consume_input(&cinfo);
            } while (state != JPEG_SUSPENDED && state != JPEG_REACHED_EOI &&
                     state != JPEG_REACHED_SOS);
            // Once all input is read, this pass uses the saved settings and the loop ends after
            // it. Earlier passes use the fast DCT and, when quantizing, one-pass ordered
            // dithering.
            const bool last = jpeg_input_complete(&cinfo);
            cinfo.dct_method = last ? chosenDct : JDCT_IFAST;
            if (quantize) {
                cinfo.two_pass_quantize = last ? chosenTwoPass : FALSE;
                cinfo.dither_mode = last ? chosenDither : JDITHER_ORDERED;
            }
            // Each output pass shows every scan consumed so far.
            jpeg_start_output(&cinfo, cinfo.input_scan_number);
            ReadRows(cinfo, out.Pixels);
            jpeg_finish_output(&cinfo);
            if (last) {
                break;
            }
        }
    }
    out.Indexed = quantize;
    if (quantize) {
        for (int i = 0; i < cinfo.actual_number_of_colors; ++i) {
            int r = cinfo.colormap[0][i];
            // A gray colormap has one component, so r is repeated for g and b. A gray level of 128
            // becomes 0xFF808080.
            int g = cinfo.out_color_components > 1 ? cinfo.colormap[1][i] : r;
            int b = cinfo.out_color_components > 2 ? cinfo.colormap[2][i] : r;
            out.Palette.push_back(0xFF000000u | (static_cast<std::uint32_t>(r) << 16) |
                                  (static_cast<std::uint32_t>(g) << 8) |
                                  static_cast<std::uint32_t>(b));
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

DecodeOptions OptionsOf(const TJPEGImage& image) {
    DecodeOptions options;
    options.Gray = image.GrayScale();
    options.EightBit = image.PixelFormat() == jf8Bit;
    options.Fast = image.Performance() == jpBestSpeed;
    options.Progressive = image.ProgressiveDisplay();
    options.Smoothing = image.Smoothing();
    // The scale maps to a denominator as a power of two: jsFullSize gives 1, jsHalf 2, jsQuarter 4
    // and jsEighth 8.
    options.ScaleDenom = 1u << image.Scale();
    return options;
}

} // namespace

TJPEGImage::TJPEGImage(std::vector<std::uint8_t> data)
    : data_(std::move(data)), pixelFormat_(ScreenColorDepth() <= 8 ? jf8Bit : jf24Bit) {}

void TJPEGImage::SetScreenColorDepth(int bits) {
    ScreenDepth() = bits;
}

int TJPEGImage::ScreenColorDepth() {
    // A positive override wins. Otherwise the screen is asked, and it reports 24 when there is no
    // screen.
    if (ScreenDepth() > 0) {
        return ScreenDepth();
    }
    return platform::ui::ScreenColorDepth();
}

// Both caches are dropped so that the next Width, Height or Draw works from the new settings.
// Changed is raised only when the value really differs.
template <typename T> void TJPEGImage::Set(T& field, T value) {
    if (field == value) {
        return;
    }
    field = value;
    bitmap_.reset();
    size_.reset();
    Changed();
}

void TJPEGImage::SetGrayScale(bool value) {
    Set(grayScale_, value);
}
void TJPEGImage::SetPixelFormat(TJPEGPixelFormat value) {
    Set(pixelFormat_, value);
}
void TJPEGImage::SetPerformance(TJPEGPerformance value) {
    Set(performance_, value);
}
void TJPEGImage::SetScale(TJPEGScale value) {
    Set(scale_, value);
}
void TJPEGImage::SetSmoothing(bool value) {
    Set(smoothing_, value);
}

// The cached size comes first, then the decoded bitmap's size, then a header-only decode. A
// failure throws and leaves size_ empty, so the next call tries again.
void TJPEGImage::ReadSize() {
    if (size_) {
        return;
    }
    if (bitmap_) {
        size_ = std::make_pair(bitmap_->Width(), bitmap_->Height());
        return;
    }
    Decoded header;
    std::string error;
    if (!Decode(data_, OptionsOf(*this), true, header, error)) {
        throw EInvalidGraphic("JPEG error: " + error);
    }
    size_ = std::make_pair(header.Width, header.Height);
}

int TJPEGImage::Width() {
    ReadSize();
    return size_->first;
}

int TJPEGImage::Height() {
    ReadSize();
    return size_->second;
}

// The file is decoded once and kept until a setting changes. A failure throws and leaves bitmap_
// empty.
const TBitmap& TJPEGImage::Bitmap() {
    if (!bitmap_) {
        Decoded decoded;
        std::string error;
        if (!Decode(data_, OptionsOf(*this), false, decoded, error)) {
            throw EInvalidGraphic("JPEG error: " + error);
        }
        TBitmap image(decoded.Width, decoded.Height,
                      decoded.Indexed ? TPixelFormat::pf8bit : TPixelFormat::pf24bit);
        std::size_t stride =
            static_cast<std::size_t>(decoded.Width) * static_cast<std::size_t>(decoded.Components);
        // Rows are copied one at a time through ScanLine, so the bitmap's row layout need not
        // match the packed buffer.
        for (int y = 0; y < decoded.Height; ++y) {
            std::memcpy(image.ScanLine(y),
                        decoded.Pixels.data() + stride * static_cast<std::size_t>(y), stride);
        }
        if (decoded.Indexed) {
            image.Palette() = std::move(decoded.Palette);
        }
        bitmap_ = std::move(image);
    }
    return *bitmap_;
}

void TJPEGImage::Draw(TCanvas& canvas, const TRect& target) {
    const TBitmap& bitmap = Bitmap();
    // The bitmap is stretched only when the target's size differs from it. A 200x100 bitmap in a
    // 200x100 rectangle is drawn unscaled at the target's top-left.
    if (target.Width() != bitmap.Width() || target.Height() != bitmap.Height()) {
        canvas.StretchDraw(target, bitmap);
        return;
    }
    canvas.Draw(target.Left, target.Top, bitmap);
}

} // namespace platform::ui
