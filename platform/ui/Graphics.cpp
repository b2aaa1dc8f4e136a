// SPDX-License-Identifier: MIT
#include "platform/ui/Graphics.h"

#include "platform/ui/JpegImage.h"

#include <cstring>

namespace platform::ui {

TBitmap::TBitmap(int width, int height, TPixelFormat format)
    : width_(width), height_(height), format_(format) {
    // Bytes per pixel: 1 for pf8bit, 3 for pf24bit, 4 for every other format.
    int bytesPerPixel = format == TPixelFormat::pf8bit    ? 1
                        : format == TPixelFormat::pf24bit ? 3
                                                          : 4;
    // Rows are rounded up to a multiple of 4 bytes. A pf24bit row 5 wide needs 15 bytes: (15 + 3)
    // / 4 * 4 = 16.
    stride_ = (width * bytesPerPixel + 3) / 4 * 4;
    // The pixels are zero-filled. A pf24bit bitmap 5 by 2 holds 16 * 2 = 32 bytes.
    pixels_.assign(static_cast<std::size_t>(stride_) * static_cast<std::size_t>(height), 0);
}

TColor TBitmap::Pixel(int x, int y) const {
    const std::uint8_t* row = ScanLine(y);
    auto ux = static_cast<std::size_t>(x);
    switch (format_) {
    case TPixelFormat::pf8bit: {
        // at() throws std::out_of_range for an index past the palette. The 0xAARRGGBB entry is
        // rearranged into TColor's red-lowest order, and alpha is dropped.
        std::uint32_t entry = palette_.at(row[ux]);
        return RGBColor(static_cast<int>((entry >> 16) & 0xFF),
                        static_cast<int>((entry >> 8) & 0xFF), static_cast<int>(entry & 0xFF));
    }
    case TPixelFormat::pf24bit:
        return RGBColor(row[3 * ux], row[3 * ux + 1], row[3 * ux + 2]);
    case TPixelFormat::pf32bit: {
        std::uint32_t word = 0;
        // memcpy reads the word without an aligned load. Because the word is in the machine's
        // order, the shifts pick red, green and blue on any byte order.
        std::memcpy(&word, row + 4 * ux, sizeof word);
        return RGBColor(static_cast<int>((word >> 16) & 0xFF), static_cast<int>((word >> 8) & 0xFF),
                        static_cast<int>(word & 0xFF));
    }
    }
    // Reached only by a format value outside the three listed.
    return clBlack;
}

void TBitmap::Draw(TCanvas& canvas, const TRect& target) {
    canvas.StretchDraw(target, *this);
}

void TPicture::SetGraphic(std::unique_ptr<TGraphic> graphic) {
    graphic_ = std::move(graphic);
    if (graphic_) {
        // A change inside the graphic is reported as a change of the picture.
        graphic_->OnChange = [this](TGraphic*) {
            if (OnChange) {
                OnChange(this);
            }
        };
    }
    // The picture notifies here too, even when the graphic was cleared to null.
    if (OnChange) {
        OnChange(this);
    }
}

void TPicture::LoadFromStoredData(const std::vector<std::uint8_t>& data) {
    // The data needs the length byte, the name and 4 count bytes. A 10-character name such as
    // "TJPEGImage" needs 15 bytes, with the count at indexes 11 to 14.
    if (data.empty() || data.size() < 1u + data[0] + 4u) {
        throw EInvalidGraphic("Picture data is cut short");
    }
    std::size_t nameLength = data[0];
    std::string className(data.begin() + 1,
                          data.begin() + 1 + static_cast<std::ptrdiff_t>(nameLength));
    std::size_t at = 1 + nameLength;
    std::uint32_t count = static_cast<std::uint32_t>(data[at]) |
                          (static_cast<std::uint32_t>(data[at + 1]) << 8) |
                          (static_cast<std::uint32_t>(data[at + 2]) << 16) |
                          (static_cast<std::uint32_t>(data[at + 3]) << 24);
    at += 4;
    // The first check keeps at within the data, so this subtraction cannot wrap.
    if (count > data.size() - at) {
        throw EInvalidGraphic("Picture data is cut short");
    }
    if (className != "TJPEGImage") {
        throw EInvalidGraphic("Unknown picture file extension (" + className + ")");
    }
    // Only count bytes are taken; anything after them is ignored.
    std::vector<std::uint8_t> bytes(data.begin() + static_cast<std::ptrdiff_t>(at),
                                    data.begin() + static_cast<std::ptrdiff_t>(at + count));
    SetGraphic(std::make_unique<TJPEGImage>(std::move(bytes)));
}

} // namespace platform::ui
