// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Exception.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::ui {

class TCanvas;

// A picture could not be read or decoded.
class EInvalidGraphic : public Exception {
public:
    using Exception::Exception;
};

// The storable base of objects kept with a window's description.
class TPersistent {
public:
    virtual ~TPersistent() = default;
};

// Something a picture can hold; it tells its owner when it changes.
class TGraphic : public TPersistent {
public:
    virtual int Width() = 0;
    virtual int Height() = 0;
    virtual void Draw(TCanvas& canvas, const TRect& target) = 0;

    std::function<void(TGraphic* sender)> OnChange;

protected:
    void Changed() {
        if (OnChange) {
            OnChange(this);
        }
    }
};

enum class TPixelFormat : std::uint8_t {
    pf8bit,  // an index into the palette per pixel
    pf24bit, // red, green, blue bytes
    pf32bit  // one 0xAARRGGBB word per pixel, in the machine's byte order
};

// Pixels in memory, rows top first, each row starting on a 4-byte boundary.
class TBitmap : public TGraphic {
public:
    TBitmap() = default;
    TBitmap(int width, int height, TPixelFormat format);

    int Width() override { return width_; }
    int Height() override { return height_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ == 0 || height_ == 0; }
    TPixelFormat PixelFormat() const { return format_; }
    int BytesPerLine() const { return stride_; }
    std::uint8_t* ScanLine(int y) { return pixels_.data() + Offset(y); }
    const std::uint8_t* ScanLine(int y) const { return pixels_.data() + Offset(y); }
    // 0xAARRGGBB entries, for pf8bit.
    std::vector<std::uint32_t>& Palette() { return palette_; }
    const std::vector<std::uint32_t>& Palette() const { return palette_; }
    // The colour at a pixel, for pictures and tests alike.
    TColor Pixel(int x, int y) const;

    void Draw(TCanvas& canvas, const TRect& target) override;

private:
    std::size_t Offset(int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(stride_);
    }

    int width_ = 0;
    int height_ = 0;
    int stride_ = 0;
    TPixelFormat format_ = TPixelFormat::pf24bit;
    std::vector<std::uint8_t> pixels_;
    std::vector<std::uint32_t> palette_;
};

// Reads a PNG file's bytes into a pf32bit bitmap with the platform's image reader. Throws
// EInvalidGraphic.
TBitmap ReadPngBitmap(const std::vector<std::uint8_t>& data);

// The size a line of text takes in the font, in logical pixels (the backend measures it).
TSize TextExtent(const TFont& font, const std::string& text);

// Holds one graphic and tells its own handler of every change: a graphic put in, or the
// graphic changing itself.
class TPicture : public TPersistent {
public:
    using TChangeHandler = std::function<void(TPicture* sender)>;

    TGraphic* Graphic() const { return graphic_.get(); }
    void SetGraphic(std::unique_ptr<TGraphic> graphic);

    // Reads the stored form: a length byte and a class name, a 32-bit little-endian byte
    // count, then the graphic's bytes. Throws EInvalidGraphic for an unknown class or a
    // count past the end.
    void LoadFromStoredData(const std::vector<std::uint8_t>& data);

    TChangeHandler OnChange;

private:
    std::unique_ptr<TGraphic> graphic_;
};

struct TTextFormat {
    TAlignment Alignment = TAlignment::taLeftJustify;
    TTextLayout Layout = TTextLayout::tlTop;
    bool WordWrap = false;
};

// What a control paints with, in its own logical pixels; the backend draws at the screen's
// scale.
class TCanvas {
public:
    virtual ~TCanvas() = default;

    TFont& Font() { return font_; }
    TColor BrushColor() const { return brushColor_; }
    void SetBrushColor(TColor color) { brushColor_ = color; }

    // Fills with the brush colour (clNone: nothing).
    virtual void FillRect(const TRect& area) = 0;
    // The text in the font, inside the rectangle, clipped to it.
    virtual void TextRect(const TRect& area, const std::string& text, TTextFormat format) = 0;
    virtual void Draw(int x, int y, const TBitmap& bitmap) = 0;
    virtual void StretchDraw(const TRect& target, const TBitmap& bitmap) = 0;
    virtual TSize TextExtent(const std::string& text) = 0;

private:
    TFont font_;
    TColor brushColor_ = clNone;
};

} // namespace platform::ui
