// SPDX-License-Identifier: MIT
#include "app/MainUnit.h"

#include "app/AnsiText.h"
#include "app/Assets.h"
#include "app/Links.h"
#include "app/Version.h"
#include "catalog/Catalog.h"
#include "catalog/DefaultServers.h"
#include "catalog/ServerData.h"
#include "gamelink/GameLocator.h"
#include "gamelink/GameServerSetting.h"
#include "gamelink/ServerChoice.h"
#include "platform/Codepage.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Services.h"
#include "platform/ui/Shell.h"

using namespace platform::ui;

namespace {

// kDarkBlue is the background of the label-buttons and the status line; kSlate is the list's
// background.
constexpr TColor kDarkBlue = RGBColor(6, 0, 66);
constexpr TColor kSlate = RGBColor(55, 55, 85);

// A caption's horizontal alignment and vertical layout, passed together to the Make helpers.
struct TPlacing {
    TAlignment Alignment;
    TTextLayout Layout;
};
constexpr TPlacing kCentred{TAlignment::taCenter, TTextLayout::tlCenter};
constexpr TPlacing kTopCentred{TAlignment::taCenter, TTextLayout::tlTop};
constexpr TPlacing kLeft{TAlignment::taLeftJustify, TTextLayout::tlCenter};

// Makes the control with new under parent, names it and sets its bounds in pixels; nothing here
// deletes it.
template <typename T>
T* Make(TWinControl* parent, const char* name, int left, int top, int width, int height) {
    auto* control = new T(parent);
    control->SetName(name);
    control->SetBounds(left, top, width, height);
    return control;
}

// A label-button: lime on dark blue, red under the pointer, the arrow pointer.
THyperLabel* MakeButton(TWinControl* parent, const char* name, int left, int top, int width,
                        int height, const char* caption, TPlacing placing, bool wrap) {
    auto* button = Make<THyperLabel>(parent, name, left, top, width, height);
    button->SetCaption(caption);
    button->SetAccessibleName(caption); // read out as a push button's caption would be
    button->SetAlignment(placing.Alignment);
    button->SetLayout(placing.Layout);
    button->SetWordWrap(wrap);
    button->SetColor(kDarkBlue);
    button->SetFontColor(clLime);
    button->SetCursor(crArrow);
    // The leave and enter colours give the hover change: lime normally, red under the pointer.
    button->SetColorLeave(clLime);
    button->SetColorEnter(clRed);
    return button;
}

TLabel* MakeLabel(TWinControl* parent, const char* name, int left, int top, int width, int height,
                  const std::string& caption, TColor color, TPlacing placing, bool wrap) {
    auto* label = Make<TLabel>(parent, name, left, top, width, height);
    label->SetCaption(caption);
    label->SetAlignment(placing.Alignment);
    label->SetLayout(placing.Layout);
    label->SetWordWrap(wrap);
    label->SetFontColor(color);
    return label;
}

THyperTextBox* MakeTextBox(TWinControl* parent, const char* name, int left, int top,
                           const char* accessibleName) {
    // Both text boxes are 153 by 21 pixels and take at most 25 characters.
    auto* box = Make<THyperTextBox>(parent, name, left, top, 153, 21);
    box->SetAccessibleName(accessibleName); // the caption beside it is not its buddy
    box->SetFontColor(clBlack);
    box->SetCursor(crIBeam);
    box->SetColorLeave(clBlack);
    box->SetColorEnter(clBlack);
    box->SetMaxLength(25);
    box->SetColor(clWindow);
    return box;
}

// The wait pointer while the drives are searched (the services' heartbeat keeps the window
// painting meanwhile).
class WaitPointer {
public:
    // The hourglass holds for the object's life; the destructor puts back the default pointer even
    // when the launch throws.
    WaitPointer() { SetScreenCursor(crHourGlass); }
    ~WaitPointer() { SetScreenCursor(crDefault); }
    WaitPointer(const WaitPointer&) = delete;
    WaitPointer& operator=(const WaitPointer&) = delete;
};

} // namespace

// Builds the controls, then the menu, then wires the handlers: Connect needs every control and
// menu item to exist already.
TMainForm::TMainForm() {
    Build();
    BuildPopupMenu();
    Connect();
}

TMainForm::~TMainForm() {
    // Detaches the menu first, so the window holds no pointer to it when the member popupMenu_ is
    // destroyed after this body runs.
    SetPopupMenu(nullptr);
}

void TMainForm::Build() {
    SetName("MainForm");
    SetCaption(std::string("Vantorel | ") + VersionText);
    // Decoded once for the window and the About panel.
    const TBitmap icon = ReadPngBitmap(assets::Icon());
    SetIcon(icon);
    SetBorderStyle(TBorderStyle::bsSingle);
    SetBorderIcons(biSystemMenu | biMinimize);
    SetPosition(TPosition::poScreenCenter);
    // The window's 296 by 120 matches the background picture placed at 0,0 below.
    SetBounds(0, 0, 296, 120);
    SetColor(clBlack);

    // Back to front: the picture and the labels first, the controls with windows of their
    // own in front of them.
    FEJpeg1 = Make<TFEJpeg>(this, "FEJpeg1", 0, 0, 296, 120);
    FEJpeg1->Picture().LoadFromStoredData(assets::Background());
    FEJpeg1->SetTransparent(true);
    // The JPEG's display settings are set on a separate object and copied in with Assign.
    TJPEGProperties stored;
    stored.SetGrayScale(false);
    stored.SetPixelFormat(jf24Bit);
    stored.SetProgressiveDisplay(false);
    stored.SetPerformance(jpBestQuality);
    stored.SetScale(jsFullSize);
    stored.SetSmoothing(true);
    FEJpeg1->JPEGProperties().Assign(stored);

    // BtnAboutOK and BtnLaunchSC share the same place; About1Click and BtnAboutOKClick swap them,
    // so only one shows at a time.
    BtnAboutOK = MakeButton(this, "BtnAboutOK", 218, 83, 60, 25, "OK", kCentred, true);
    BtnAboutOK->Hide();
    BtnDelete = MakeButton(this, "BtnDelete", 218, 40, 60, 13, "Delete", kTopCentred, false);
    BtnLaunchSC =
        MakeButton(this, "BtnLaunchSC", 218, 83, 60, 24, "Launch Starcraft", kCentred, true);
    BtnAdd = MakeButton(this, "BtnAdd", 218, 17, 60, 13, "Add", kTopCentred, false);
    BtnEdit = MakeButton(this, "BtnEdit", 218, 63, 60, 13, "Edit", kTopCentred, false);
    LblStatus = MakeLabel(this, "LblStatus", 14, 83, 196, 24, "Current Server - ", clWhite,
                          kCentred, false);
    LblStatus->SetColor(kDarkBlue);

    // The list's rows follow the catalogue's order, so row k is passed to the catalogue routines
    // as k + 1.
    ServerList = Make<TCheckListBox>(this, "ServerList", 14, 14, 196, 65);
    ServerList->SetColor(kSlate);
    ServerList->SetFontColor(clWhite);

    // AddPanel and AboutPanel cover the list and the Add, Edit and Delete buttons while shown;
    // both start hidden.
    AddPanel = Make<TPanel>(this, "AddPanel", 8, 14, 278, 65);
    AddPanel->SetColor(clBlack);
    Name = MakeLabel(AddPanel, "Name", 0, 8, 50, 21, "Name", clWhite, kCentred, false);
    IP = MakeLabel(AddPanel, "IP", 0, 36, 50, 21, "IP", clWhite, kCentred, false);
    BtnOk = MakeButton(AddPanel, "BtnOk", 210, 36, 60, 21, "OK", kCentred, false);
    BtnCancel = MakeButton(AddPanel, "BtnCancel", 210, 8, 60, 21, "Cancel", kCentred, false);
    NameBox = MakeTextBox(AddPanel, "NameBox", 48, 8, "Name");
    IPbox = MakeTextBox(AddPanel, "IPbox", 48, 36, "IP");
    AddPanel->Hide();

    AboutPanel = Make<TPanel>(this, "AboutPanel", 8, 14, 278, 65);
    AboutPanel->SetColor(clBlack);
    Image1 = Make<TImage>(AboutPanel, "Image1", 10, 6, 32, 32);
    // Image1 gets its own copy of the decoded icon, made from the same bitmap as the window's
    // icon.
    Image1->Picture().SetGraphic(std::make_unique<TBitmap>(icon));
    Image1->SetStretch(true);
    Label1 = MakeLabel(AboutPanel, "Label1", 39, 2, 232, 17, std::string("Vantorel ") + VersionText,
                       clLime, kCentred, true);
    Label1->Font().SetBold(true);
    Label2 = MakeLabel(AboutPanel, "Label2", 39, 24, 232, 17,
                       "For use with Windows 9x and Starcraft", clWhite, kCentred, true);
    Label3 =
        MakeLabel(AboutPanel, "Label3", 63, 42, 113, 17, links::CreditLine, clWhite, kLeft, false);
    LinkLabel1 = Make<TLinkLabel>(AboutPanel, "LinkLabel1", 176, 42, 73, 17);
    LinkLabel1->SetCaption(links::AuthorCaption);
    LinkLabel1->SetAlignment(TAlignment::taLeftJustify);
    LinkLabel1->SetLayout(TTextLayout::tlCenter);
    LinkLabel1->Font().SetUnderline(true);
    LinkLabel1->SetFontColor(clLime);
    LinkLabel1->SetCursor(crHandPoint);
    LinkLabel1->SetColorUnvisited(clLime);
    LinkLabel1->SetColorVisited(clGreen);
    LinkLabel1->SetHREF(links::AuthorMail);
    LinkLabel1->SetVisited(false);
    AboutPanel->Hide();
}

void TMainForm::BuildPopupMenu() {
    popupMenu_ = std::make_unique<TPopupMenu>(this);
    // PopupMenu points into popupMenu_, which keeps the menu alive for as long as the window.
    PopupMenu = popupMenu_.get();
    PopupMenu->SetName("PopupMenu");
    ResetServers1 = PopupMenu->Add("&Reset Servers");
    N2 = PopupMenu->Add("-");
    TallowickHomepage1 = PopupMenu->Add("Tallowick Homepage");
    Homepage1 = PopupMenu->Add("&Quorrin Homepage");
    About1 = PopupMenu->Add("&About Vantorel");
    N1 = PopupMenu->Add("-");
    Exit1 = PopupMenu->Add("E&xit");
    // A right click anywhere in the window: the controls have no menus of their own.
    SetPopupMenu(PopupMenu);
}

// Wraps a member handler so each event runs inside platform::ui::Guard; the lambda captures this,
// so it must not outlive the form.
TNotifyEvent TMainForm::Handler(void (TMainForm::*method)(TObject*)) {
    return
        [this, method](TObject* sender) { platform::ui::Guard([&] { (this->*method)(sender); }); };
}

void TMainForm::Connect() {
    ServerList->OnClickCheck = Handler(&TMainForm::ServerListClickCheck);
    // A double-click does what ticking a box does.
    ServerList->OnDblClick = Handler(&TMainForm::ServerListClickCheck);
    BtnAdd->OnClick = Handler(&TMainForm::BtnAddClick);
    BtnEdit->OnClick = Handler(&TMainForm::BtnEditClick);
    BtnDelete->OnClick = Handler(&TMainForm::BtnDeleteClick);
    BtnOk->OnClick = Handler(&TMainForm::BtnOkClick);
    BtnCancel->OnClick = Handler(&TMainForm::BtnCancelClick);
    BtnAboutOK->OnClick = Handler(&TMainForm::BtnAboutOKClick);
    BtnLaunchSC->OnClick = Handler(&TMainForm::BtnLaunchSCClick);
    ResetServers1->OnClick = Handler(&TMainForm::ResetServers1Click);
    TallowickHomepage1->OnClick = Handler(&TMainForm::TallowickHomepage1Click);
    Homepage1->OnClick = Handler(&TMainForm::Homepage1Click);
    About1->OnClick = Handler(&TMainForm::About1Click);
    Exit1->OnClick = Handler(&TMainForm::Exit1Click);
    OnClose = Handler(&TMainForm::FormClose);
    // The file watch calls with no sender, so its handler gets nullptr.
    ServerFileWatch.OnChange = [handler = Handler(&TMainForm::ServerFileWatchChange)] {
        handler(nullptr);
    };
}

void TMainForm::SetStatus(const std::string& text) {
    LblStatus->SetCaption(text);
}

// Loads the catalogue before watching its file and filling the list, so the first list shows the
// loaded data.
void TMainForm::FormCreate(TObject*) {
    LoadCatalogueForGame();
    ServerFileWatch.Watch(ServerFileHostPath());
    RefreshServerList();
}

void TMainForm::FormClose(TObject*) {
    // CloseServerFile runs only on this path, when the window is closed.
    CloseServerFile();
}

void TMainForm::RefreshServerList() {
    // Rebuilds every row from ListServers, so the ticks follow each entry's Current flag.
    ServerList->Clear();
    for (const TListedServer& entry : ListServers()) {
        ServerList->AddItem(FromAnsi(entry.Name));
        ServerList->SetChecked(ServerList->Count() - 1, entry.Current);
    }
    ShowCurrentServer();
}

void TMainForm::ShowCurrentServer() {
    SetStatus("Current Server - " + FromAnsi(ServerData.CurrentServer.view()));
}

// Returns true when the data file was replaced and the list rebuilt; callers then stop, since the
// row indexes they hold may no longer match.
bool TMainForm::ShowReplacedServerData() {
    if (!ReloadServerDataIfReplaced()) {
        return false;
    }
    RefreshServerList();
    return true;
}

void TMainForm::ServerFileWatchChange(TObject*) {
    ShowReplacedServerData();
}

void TMainForm::ServerListClickCheck(TObject*) {
    // When the catalogue changed on disk, the rebuilt list already shows the stored choice and
    // this click is dropped.
    if (ShowReplacedServerData()) {
        return;
    }
    // Only the selected row stays ticked; with no selection (-1) every tick is cleared and
    // UseServer is not called.
    int selected = ServerList->SelectedIndex();
    for (int k = 0; k < ServerList->Count(); ++k) {
        if (k == selected) {
            UseServer(k + 1);
            ServerList->SetChecked(k, true);
        } else {
            ServerList->SetChecked(k, false);
        }
    }
    ShowCurrentServer();
}

void TMainForm::BtnAddClick(TObject*) {
    // At MaxServers rows the Add panel does not open and the status says why.
    if (ServerList->Count() >= MaxServers) {
        SetStatus("Too many servers!");
        return;
    }
    // The panel takes the launch button's place until OK or Cancel.
    BtnLaunchSC->Hide();
    SetStatus("Add New Starcraft Server");
    NameBox->Clear();
    IPbox->Clear();
    entryMode_ = TEntryMode::Adding;
    AddPanel->Show();
}

void TMainForm::BtnEditClick(TObject*) {
    // Row 0 cannot be edited; this check comes before any reload.
    if (ServerList->Count() > 0 && ServerList->Selected(0)) {
        SetStatus("Can not edit Battle.net");
        return;
    }
    if (ShowReplacedServerData()) {
        return;
    }
    if (int k = ServerList->SelectedIndex(); k >= 0) {
        SetStatus("Edit Starcraft Server");
        // Row k is catalogue entry k + 1, hence the indexes into ServerNames and ServerIPs.
        NameBox->SetText(FromAnsi(ServerData.ServerNames[k + 1].view()));
        IPbox->SetText(FromAnsi(ServerData.ServerIPs[k + 1].view()));
        entryMode_ = TEntryMode::Editing;
        AddPanel->Show();
        BtnLaunchSC->Hide();
    }
}

void TMainForm::BtnOkClick(TObject*) {
    // Both fields are checked before returning; when both are empty, the IP message is the one
    // left showing.
    bool emptyName = NameBox->Text().empty();
    bool emptyIP = IPbox->Text().empty();
    if (emptyName) {
        SetStatus("Please enter a server name");
    }
    if (emptyIP) {
        SetStatus("Please enter a server IP");
    }
    if (emptyName || emptyIP) {
        return;
    }
    if (entryMode_ == TEntryMode::Adding) {
        AddServer(ToAnsi(NameBox->Text()), ToAnsi(IPbox->Text()));
    } else {
        // Editing reloads first; a rebuilt list has no selection, so the panel closes without
        // replacing anything.
        ShowReplacedServerData();
        int selected = ServerList->SelectedIndex();
        if (selected < 0) {
            // The list was rebuilt under the open panel: there is no entry to replace.
            BtnCancelClick(BtnOk);
            return;
        }
        // The texts are turned back into the catalogue's code page before they are stored.
        ReplaceServer(selected + 1, ToAnsi(NameBox->Text()), ToAnsi(IPbox->Text()));
    }
    AddPanel->Hide();
    BtnLaunchSC->Show();
    // The list is rebuilt from the catalogue after the add or the replace.
    RefreshServerList();
}

void TMainForm::BtnCancelClick(TObject*) {
    AddPanel->Hide();
    BtnLaunchSC->Show();
    ShowCurrentServer();
}

void TMainForm::BtnDeleteClick(TObject*) {
    // As with Edit, row 0 cannot be deleted.
    if (ServerList->Count() > 0 && ServerList->Selected(0)) {
        SetStatus("Can not delete Battle.net");
        return;
    }
    int k = ServerList->SelectedIndex();
    if (k < 0) {
        return;
    }
    // The question names the row by its text as the list shows it.
    std::string question = "Delete " + ServerList->ItemText(k) + "?";
    if (MessageDlg(question, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) ==
        TModalResult::mrYes) {
        // A list rebuilt meanwhile, the data file written under it, has no selection.
        ShowReplacedServerData();
        // Deletes only if the same row is still selected after the possible reload, since a
        // rebuilt list has no selection.
        if (ServerList->SelectedIndex() == k) {
            DeleteServer(k + 1);
            RefreshServerList();
        }
    }
}

void TMainForm::ResetServers1Click(TObject*) {
    // The list is refreshed whether or not the reset was confirmed, so a cancelled reset still
    // redraws it from the current data.
    if (MessageDlg("This will reset ALL servers!", TMsgDlgType::mtWarning,
                   {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel}) == TModalResult::mrOK) {
        SetDefaultServers();
    }
    RefreshServerList();
}

void TMainForm::About1Click(TObject*) {
    // The About panel also takes the launch button's place, with BtnAboutOK shown at that spot
    // instead.
    AboutPanel->Show();
    BtnLaunchSC->Hide();
    BtnAboutOK->Show();
}

void TMainForm::BtnAboutOKClick(TObject*) {
    AboutPanel->Hide();
    BtnAboutOK->Hide();
    BtnLaunchSC->Show();
}

void TMainForm::Exit1Click(TObject*) {
    // Ends the message loop only: the closing handler is for the user's own close.
    if (TApplication* application = Application()) {
        // When Application() gives no object, nothing happens.
        application->Terminate();
    }
}

// Opens the address with the desktop's handler for links.
void TMainForm::TallowickHomepage1Click(TObject*) {
    platform::ui::ShellOpen(links::TallowickHomepage);
}

void TMainForm::Homepage1Click(TObject*) {
    platform::ui::ShellOpen(links::MakerHomepage);
}

void TMainForm::BtnLaunchSCClick(TObject*) {
    ShowReplacedServerData(); // the game's path as the file holds it now
    WaitPointer wait;
    // Texts LaunchGame gives go to the status line; the services' SearchHeartbeat is passed for
    // the drive search, and the WaitPointer lasts until LaunchGame returns.
    LaunchGame([this](const std::string& text) { SetStatus(FromAnsi(text)); },
               CurrentServices().SearchHeartbeat);
}
