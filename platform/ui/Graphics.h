// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Exception.h"

#include <QImage>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QPainter;
class QRect;

namespace platform::ui {

class TGraphic;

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
    virtual void Draw(QPainter& painter, const QRect& target) = 0;

    std::function<void(TGraphic* sender)> OnChange;

protected:
    void Changed() {
        if (OnChange) {
            OnChange(this);
        }
    }
};

class TBitmap : public TGraphic {
public:
    explicit TBitmap(QImage image) : image_(std::move(image)) {}
    int Width() override { return image_.width(); }
    int Height() override { return image_.height(); }
    void Draw(QPainter& painter, const QRect& target) override;

private:
    QImage image_;
};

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

} // namespace platform::ui
