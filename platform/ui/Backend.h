// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/Types.h"

#include <memory>
#include <string>

// What a backend supplies behind the components: one peer object for each control, and the
// factory functions that make them. Exactly one backend library is linked into a program;
// a program without one does not link.
namespace platform::ui {

class TApplication;
class TCheckListBox;
class TEdit;
class TFileWatch;
class TForm;
class TMenuItem;
class TPanel;
class TProgressBar;

class TControlPeer {
public:
    virtual ~TControlPeer() = default;
    // A property of the control changed: the peer reads the new value from it.
    virtual void Changed(TProperty what) = 0;
    virtual void Invalidate() = 0;
};

class TFormPeer : public TControlPeer {
public:
    // Asks the form to close, as the window's close box does.
    virtual void Close() = 0;
};

class TEditPeer : public TControlPeer {
public:
    virtual std::string Text() const = 0;
    virtual void SetText(const std::string& text) = 0;
};

class TCheckListBoxPeer : public TControlPeer {
public:
    virtual int Count() const = 0;
    virtual void Add(const std::string& text) = 0;
    virtual void Clear() = 0;
    virtual bool Checked(int index) const = 0;
    virtual void SetChecked(int index, bool checked) = 0;
    virtual int ItemIndex() const = 0;
    virtual void SetItemIndex(int index) = 0;
    virtual std::string ItemText(int index) const = 0;
};

class TPopupMenuPeer {
public:
    virtual ~TPopupMenuPeer() = default;
    virtual void ItemAdded(TMenuItem& item) = 0;
    virtual void Popup(int x, int y) = 0;
};

class TFileWatchPeer {
public:
    virtual ~TFileWatchPeer() = default;
    // Watches the file at the host path instead of the one watched before; an empty path
    // watches nothing.
    virtual void Watch(const std::string& hostPath) = 0;
};

class TApplicationPeer {
public:
    virtual ~TApplicationPeer() = default;
    virtual void Initialize() = 0;
    virtual void SetDesktopFileName(const std::string& name) = 0;
    virtual int Run() = 0;
    virtual void Terminate() = 0;
};

class TPopupMenu;

namespace backend {

std::unique_ptr<TControlPeer> NewGraphicControlPeer(TGraphicControl& control);
std::unique_ptr<TControlPeer> NewPanelPeer(TPanel& panel);
std::unique_ptr<TControlPeer> NewProgressBarPeer(TProgressBar& bar);
std::unique_ptr<TFormPeer> NewFormPeer(TForm& form);
std::unique_ptr<TEditPeer> NewEditPeer(TEdit& edit);
std::unique_ptr<TCheckListBoxPeer> NewCheckListBoxPeer(TCheckListBox& list);
std::unique_ptr<TPopupMenuPeer> NewPopupMenuPeer(TPopupMenu& menu);
std::unique_ptr<TFileWatchPeer> NewFileWatchPeer(TFileWatch& watch);
std::unique_ptr<TApplicationPeer> NewApplicationPeer(int& argc, char** argv);

} // namespace backend

} // namespace platform::ui
