// SPDX-License-Identifier: MIT
#include "platform/ui/Graphics.h"

#include "platform/ui/JpegImage.h"

#include <QPainter>

namespace platform::ui {

void TBitmap::Draw(QPainter& painter, const QRect& target) {
    painter.drawImage(target, image_);
}

void TPicture::SetGraphic(std::unique_ptr<TGraphic> graphic) {
    graphic_ = std::move(graphic);
    if (graphic_) {
        graphic_->OnChange = [this](TGraphic*) {
            if (OnChange) {
                OnChange(this);
            }
        };
    }
    if (OnChange) {
        OnChange(this);
    }
}

void TPicture::LoadFromStoredData(const std::vector<std::uint8_t>& data) {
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
    if (count > data.size() - at) {
        throw EInvalidGraphic("Picture data is cut short");
    }
    if (className != "TJPEGImage") {
        throw EInvalidGraphic("Unknown picture file extension (" + className + ")");
    }
    std::vector<std::uint8_t> bytes(data.begin() + static_cast<std::ptrdiff_t>(at),
                                    data.begin() + static_cast<std::ptrdiff_t>(at + count));
    SetGraphic(std::make_unique<TJPEGImage>(std::move(bytes)));
}

} // namespace platform::ui
