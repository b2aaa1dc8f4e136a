// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"

#include <functional>
#include <optional>

namespace platform::ui {

class TFormPeer;

enum class TBorderStyle { bsSizeable, bsSingle };
enum TBorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };
enum class TPosition { poDesigned, poScreenCenter };

using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

// A top-level window. Its bounds are its client area; with poScreenCenter it is centred on
// the screen when it first shows, with poDesigned it stands at Left and Top. A single border
// fixes the size. The system menu brings the close box.
class TForm : public TWinControl {
public:
    TForm();
    ~TForm() override;

    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle style);
    unsigned BorderIcons() const { return borderIcons_; }
    void SetBorderIcons(unsigned icons);
    TPosition Position() const { return position_; }
    void SetPosition(TPosition position) { position_ = position; }
    const std::optional<TBitmap>& Icon() const { return icon_; }
    void SetIcon(const TBitmap& icon);

    // Asks the form to close, as its close box does: OnCloseQuery may refuse, then OnClose
    // runs and the window hides.
    void Close();

    TCloseQueryEvent OnCloseQuery;
    TNotifyEvent OnClose;
    TNotifyEvent OnShow;

    // Reported by the backend.
    bool CloseQuery();
    void DoClose();
    void DoShow();

private:
    TFormPeer& FormPeer() const;

    TBorderStyle borderStyle_ = TBorderStyle::bsSizeable;
    unsigned borderIcons_ = biSystemMenu | biMinimize | biMaximize;
    TPosition position_ = TPosition::poDesigned;
    std::optional<TBitmap> icon_;
};

} // namespace platform::ui
