// SPDX-License-Identifier: MIT
#include "platform/ui/Graphics.h"

#include <objbase.h>
#include <string>
#include <wincodec.h>

// PNG through Windows' own imaging component (WIC), so that no image library is linked in.
namespace platform::ui {
namespace {

// Releases a COM object when it goes.
template <typename T> class Com {
public:
    Com() = default;
    ~Com() {
        if (object_ != nullptr) {
            object_->Release();
        }
    }
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    T** operator&() { return &object_; }
    T* operator->() const { return object_; }
    T* get() const { return object_; }

private:
    T* object_ = nullptr;
};

void Check(HRESULT result, const char* step) {
    if (FAILED(result)) {
        char code[16];
        std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result));
        throw EInvalidGraphic(std::string("PNG error: ") + step + " failed (" + code + ")");
    }
}

// COM for the calling thread for the length of one call, when no one has set it up before.
class ComScope {
public:
    ComScope() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComScope() {
        if (SUCCEEDED(result_)) {
            CoUninitialize();
        }
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    HRESULT result_;
};

} // namespace

TBitmap ReadPngBitmap(const std::vector<std::uint8_t>& data) {
    ComScope com;
    Com<IWICImagingFactory> factory;
    Check(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                           IID_IWICImagingFactory, reinterpret_cast<void**>(&factory)),
          "the imaging component");
    Com<IWICStream> stream;
    Check(factory->CreateStream(&stream), "a stream");
    // WIC takes the bytes as writable; it only reads them.
    Check(stream->InitializeFromMemory(const_cast<BYTE*>(data.data()),
                                       static_cast<DWORD>(data.size())),
          "reading the bytes");
    // Read as the PNG it is, never as whatever picture the bytes might also be.
    Com<IWICBitmapDecoder> decoder;
    Check(factory->CreateDecoder(GUID_ContainerFormatPng, nullptr, &decoder), "the PNG decoder");
    Check(decoder->Initialize(stream.get(), WICDecodeMetadataCacheOnDemand), "the header");
    Com<IWICBitmapFrameDecode> frame;
    Check(decoder->GetFrame(0, &frame), "the picture");
    Com<IWICBitmapSource> converted;
    Check(WICConvertBitmapSource(GUID_WICPixelFormat32bppBGRA, frame.get(), &converted),
          "the conversion");
    UINT width = 0;
    UINT height = 0;
    Check(converted->GetSize(&width, &height), "the size");
    TBitmap bitmap(static_cast<int>(width), static_cast<int>(height), TPixelFormat::pf32bit);
    if (bitmap.Empty()) {
        return bitmap;
    }
    // Blue, green, red, alpha bytes: the 0xAARRGGBB words of a pf32bit bitmap.
    Check(converted->CopyPixels(nullptr, static_cast<UINT>(bitmap.BytesPerLine()),
                                static_cast<UINT>(bitmap.BytesPerLine()) * height,
                                bitmap.ScanLine(0)),
          "the pixels");
    return bitmap;
}

} // namespace platform::ui
