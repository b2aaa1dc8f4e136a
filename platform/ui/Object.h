// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>

namespace platform::ui {

// The root of the component library: every component has a name, and an event tells who
// fired it by the component's TObject.
class TObject {
public:
    TObject() = default;
    virtual ~TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;

    const std::string& Name() const { return name_; }
    virtual void SetName(std::string name) { name_ = std::move(name); }

private:
    std::string name_;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

} // namespace platform::ui
