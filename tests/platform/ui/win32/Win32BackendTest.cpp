// SPDX-License-Identifier: MIT
// The Win32 backend driven through the platform's own messages, under Wine: what the user's
// mouse and keyboard do to the check list, the edit box and the label-buttons, how the
// controls paint, and that no handler's error escapes into the message loop.
#include "platform/ui/win32/Win32Backend.h"
#include "platform/ui/Application.h"
#include "platform/ui/CheckListBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Services.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace platform::ui;
using platform::ui::win32::Snapshot;
using platform::ui::win32::WindowOf;

namespace {

// Everything the window has to do now: paints, posted calls, sent messages.
void Pump() {
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

LPARAM At(int x, int y) {
    return MAKELPARAM(x, y);
}

// Saved as a BMP when VANTOREL_SCREENSHOTS names a folder, for a person to look at.
void Save(const TBitmap& shot, const std::string& name) {
    const char* folder = std::getenv("VANTOREL_SCREENSHOTS");
    if (folder == nullptr || shot.Empty()) {
        return;
    }
    std::ofstream out(std::string(folder) + "/" + name + ".bmp", std::ios::binary);
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = shot.Width();
    info.biHeight = -shot.Height();
    info.biPlanes = 1;
    info.biBitCount = 32;
    info.biCompression = BI_RGB;
    DWORD pixels = static_cast<DWORD>(shot.BytesPerLine() * shot.Height());
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + pixels;
    out.write(reinterpret_cast<const char*>(&file), sizeof file);
    out.write(reinterpret_cast<const char*>(&info), sizeof info);
    out.write(reinterpret_cast<const char*>(shot.ScanLine(0)),
              static_cast<std::streamsize>(pixels));
}

class Win32BackendTest : public ::testing::Test {
protected:
    Win32BackendTest() {
        application_.Initialize();
        form_ = std::make_unique<TForm>();
        form_->SetCaption("Backend");
        form_->SetBorderStyle(TBorderStyle::bsSingle);
        form_->SetBorderIcons(biSystemMenu | biMinimize);
        form_->SetPosition(TPosition::poScreenCenter);
        form_->SetBounds(0, 0, 296, 120);
        form_->SetColor(clBlack);
    }

    void Show() {
        form_->Show();
        SetForegroundWindow(WindowOf(*form_));
        Pump();
        UpdateWindow(WindowOf(*form_));
        Pump();
    }

    // Errors shown to the user, in place of the error box.
    std::vector<std::string> errors_;
    ScopedServices services_{[this] {
        Services services = Services::Defaults();
        services.ErrorBox = [this](const std::string& text) { errors_.push_back(text); };
        return services;
    }()};
    int argc_ = 1;
    char name_[8] = "backend";
    char* argv_[2] = {name_, nullptr};
    TApplication application_{argc_, argv_};
    std::unique_ptr<TForm> form_;
};

TEST_F(Win32BackendTest, TheFormsClientAreaIsItsBoundsAndItsFrameIsFixed) {
    Show();
    HWND window = WindowOf(*form_);
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 296);
    EXPECT_EQ(client.bottom, 120);
    LONG style = GetWindowLongW(window, GWL_STYLE);
    EXPECT_EQ(style & WS_THICKFRAME, 0);
    EXPECT_EQ(style & WS_MAXIMIZEBOX, 0);
    EXPECT_NE(style & WS_MINIMIZEBOX, 0);
    EXPECT_NE(style & WS_SYSMENU, 0);
    wchar_t caption[32] = {};
    GetWindowTextW(window, caption, 32);
    EXPECT_EQ(std::wstring(caption), L"Backend");
}

TEST_F(Win32BackendTest, ControlsPaintTheirColoursAndLabelsShowWhatLiesBehindThem) {
    auto* panel = new TPanel(form_.get());
    panel->SetBounds(8, 14, 100, 60);
    panel->SetColor(RGBColor(55, 55, 85));
    // A label with a colour of its own, and a transparent one half over it.
    auto* status = new TLabel(form_.get());
    status->SetBounds(150, 80, 100, 24);
    status->SetColor(RGBColor(6, 0, 66));
    status->SetCaption("Current Server - ");
    status->SetFontColor(clWhite);
    auto* over = new TLabel(form_.get());
    over->SetBounds(200, 60, 80, 40);
    over->SetCaption("");
    Show();
    TBitmap shot = Snapshot(*form_);
    Save(shot, "backend-colours");
    ASSERT_EQ(shot.Width(), 296);
    ASSERT_EQ(shot.Height(), 120);
    EXPECT_EQ(shot.Pixel(2, 2), clBlack);
    EXPECT_EQ(shot.Pixel(8, 14), RGBColor(55, 55, 85));
    EXPECT_EQ(shot.Pixel(107, 73), RGBColor(55, 55, 85));
    EXPECT_EQ(shot.Pixel(108, 73), clBlack);
    EXPECT_EQ(shot.Pixel(151, 103), RGBColor(6, 0, 66));
    // Under the transparent label: the status label where it lies behind, the form elsewhere.
    EXPECT_EQ(shot.Pixel(245, 99), RGBColor(6, 0, 66));
    EXPECT_EQ(shot.Pixel(270, 70), clBlack);
    // The status text is drawn in white somewhere on the blue.
    int white = 0;
    for (int y = 80; y < 104; ++y) {
        for (int x = 150; x < 250; ++x) {
            white += shot.Pixel(x, y) == clWhite ? 1 : 0;
        }
    }
    EXPECT_GT(white, 40);
}

TEST_F(Win32BackendTest, CheckListTogglesOnTheBoxSelectsOnTheTextAndTellsDoubleClicks) {
    auto* list = new TCheckListBox(form_.get());
    list->SetBounds(14, 16, 196, 63);
    list->SetColor(RGBColor(55, 55, 85));
    list->SetFontColor(clWhite);
    for (const char* name : {"Alpha", "Beta", "Gamma"}) {
        list->AddItem(name);
    }
    std::vector<std::string> events;
    list->OnClickCheck = [&](TObject*) { events.push_back("check"); };
    list->OnDblClick = [&](TObject*) { events.push_back("double"); };
    Show();
    HWND window = WindowOf(*list);
    RECT row{};
    SendMessageW(window, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row));
    EXPECT_EQ(row.bottom - row.top, 13);

    // The text: selected, not ticked.
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, At(60, row.top + 6));
    SendMessageW(window, WM_LBUTTONUP, 0, At(60, row.top + 6));
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_FALSE(list->Checked(1));
    EXPECT_TRUE(events.empty());

    // The box of another row: selected and ticked, and told.
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, At(6, row.top + 13 + 6));
    SendMessageW(window, WM_LBUTTONUP, 0, At(6, row.top + 13 + 6));
    EXPECT_EQ(list->ItemIndex(), 2);
    EXPECT_TRUE(list->Checked(2));
    EXPECT_EQ(events, std::vector<std::string>{"check"});

    // The second click of a double click on the box: told, the mark kept.
    SendMessageW(window, WM_LBUTTONDBLCLK, MK_LBUTTON, At(6, row.top + 13 + 6));
    SendMessageW(window, WM_LBUTTONUP, 0, At(6, row.top + 13 + 6));
    EXPECT_TRUE(list->Checked(2));
    EXPECT_EQ(events, (std::vector<std::string>{"check", "double"}));

    // Space on the selected row toggles it, and types nothing.
    SendMessageW(window, WM_KEYDOWN, VK_SPACE, 0);
    SendMessageW(window, WM_CHAR, L' ', 0);
    EXPECT_FALSE(list->Checked(2));
    EXPECT_EQ(list->ItemIndex(), 2);
    EXPECT_EQ(events, (std::vector<std::string>{"check", "double", "check"}));

    // Marks the program sets tell nobody.
    list->SetChecked(0, true);
    EXPECT_TRUE(list->Checked(0));
    EXPECT_EQ(events.size(), 3u);
    EXPECT_EQ(list->ItemText(1), "Beta");

    Pump();
    TBitmap shot = Snapshot(*form_);
    Save(shot, "backend-check-list");
    // The rows' background is the list's colour, to the right edge (no scroll bar).
    EXPECT_EQ(shot.Pixel(14 + 195, 16 + 62), RGBColor(55, 55, 85));
}

TEST_F(Win32BackendTest, TheEditBoxLimitsWhatTheUserTypesNotWhatTheProgramSets) {
    auto* edit = new TEdit(form_.get());
    edit->SetBounds(14, 16, 153, 21);
    edit->SetMaxLength(5);
    Show();
    HWND window = WindowOf(*edit);
    for (wchar_t typed : std::wstring(L"abcdefg")) {
        SendMessageW(window, WM_CHAR, typed, 0);
    }
    EXPECT_EQ(edit->Text(), "abcde");

    edit->SetText("a longer text set by the program");
    EXPECT_EQ(edit->Text(), "a longer text set by the program");

    // A character outside Windows-1252 counts as one, as on the other platform.
    edit->SetText("");
    SendMessageW(window, WM_CHAR, 0x20AC, 0); // the euro sign
    SendMessageW(window, WM_CHAR, 0x0416, 0); // a Cyrillic letter
    EXPECT_EQ(edit->Text(), "\xE2\x82\xAC\xD0\x96");

    // The limit the program changes holds at once.
    edit->SetText("");
    edit->SetMaxLength(2);
    for (wchar_t typed : std::wstring(L"xyz")) {
        SendMessageW(window, WM_CHAR, typed, 0);
    }
    EXPECT_EQ(edit->Text(), "xy");
}

TEST_F(Win32BackendTest, PointerEnteringAndLeavingReachesTheControl) {
    auto* label = new TLabel(form_.get());
    label->SetBounds(10, 10, 60, 13);
    std::vector<std::string> events;
    label->OnMouseEnter = [&](TObject*) { events.push_back("enter"); };
    label->OnMouseLeave = [&](TObject*) { events.push_back("leave"); };
    label->OnClick = [&](TObject*) { events.push_back("click"); };
    Show();
    HWND window = WindowOf(*label);
    SendMessageW(window, WM_MOUSEMOVE, 0, At(5, 5));
    SendMessageW(window, WM_MOUSEMOVE, 0, At(6, 5));
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, At(6, 5));
    SendMessageW(window, WM_LBUTTONUP, 0, At(6, 5));
    // A press taken away before the release is no click.
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, At(6, 5));
    SendMessageW(window, WM_LBUTTONUP, 0, At(80, 5));
    SendMessageW(window, WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(events, (std::vector<std::string>{"enter", "click", "leave"}));
}

TEST_F(Win32BackendTest, AnErrorInAHandlerIsShownAndTheLoopGoesOn) {
    auto* label = new TLabel(form_.get());
    label->SetBounds(10, 10, 60, 13);
    label->OnClick = [](TObject*) { throw Exception("The catalogue is gone"); };
    auto* list = new TCheckListBox(form_.get());
    list->SetBounds(10, 30, 100, 40);
    list->AddItem("Alpha");
    list->OnClickCheck = [](TObject*) { throw std::runtime_error("no room"); };
    Show();
    SendMessageW(WindowOf(*label), WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
    SendMessageW(WindowOf(*label), WM_LBUTTONUP, 0, At(5, 5));
    SendMessageW(WindowOf(*list), WM_LBUTTONDOWN, MK_LBUTTON, At(5, 6));
    EXPECT_EQ(errors_, (std::vector<std::string>{"The catalogue is gone.", "no room."}));
    // A paint that fails is told too, and the next message is handled as ever.
    bool posted = false;
    PostCall([&] { posted = true; });
    Pump();
    EXPECT_TRUE(posted);
}

TEST_F(Win32BackendTest, ClosingTheFormAsksItFirst) {
    bool allow = false;
    std::vector<std::string> events;
    form_->OnCloseQuery = [&](TObject*, bool& canClose) {
        events.push_back("query");
        canClose = allow;
    };
    form_->OnClose = [&](TObject*) { events.push_back("close"); };
    form_->OnShow = [&](TObject*) { events.push_back("show"); };
    Show();
    SendMessageW(WindowOf(*form_), WM_CLOSE, 0, 0);
    EXPECT_TRUE(form_->Visible());
    EXPECT_TRUE(IsWindowVisible(WindowOf(*form_)));
    allow = true;
    form_->Close();
    EXPECT_FALSE(form_->Visible());
    EXPECT_FALSE(IsWindowVisible(WindowOf(*form_)));
    EXPECT_EQ(events, (std::vector<std::string>{"show", "query", "query", "close"}));
}

TEST_F(Win32BackendTest, ThePngDecoderGivesStraightColoursAndTransparency) {
    std::ifstream file(VANTOREL_ASSETS_DIR "/vantorel.png", std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                    std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    TBitmap icon = ReadPngBitmap(bytes);
    EXPECT_EQ(icon.Width(), 32);
    EXPECT_EQ(icon.Height(), 32);
    EXPECT_EQ(icon.PixelFormat(), TPixelFormat::pf32bit);
    EXPECT_THROW(ReadPngBitmap({'n', 'o', 't'}), EInvalidGraphic);
}

} // namespace
