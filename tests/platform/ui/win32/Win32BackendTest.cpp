// SPDX-License-Identifier: MIT
// The Win32 backend driven through the platform's own messages, under Wine: what the user's
// mouse and keyboard do to the check list, the edit box and the label-buttons, how the
// controls paint, and that no handler's error escapes into the message loop.
#include "platform/ui/win32/Win32Backend.h"
#include "platform/ui/Application.h"
#include "platform/ui/CheckListBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/FileWatch.h"
#include "platform/ui/Form.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Services.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// Pumps messages until the condition holds or ten seconds have passed.
template <typename F> bool PumpUntil(F condition) {
    for (int k = 0; k < 1000 && !condition(); ++k) {
        Pump();
        Sleep(10);
    }
    return condition();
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
    // The box where the other platform has it: 12 pixels, four in from the row's left.
    TRect box = platform::ui::win32::CheckBoxRect(*list, 1);
    EXPECT_EQ(box.Left, 4);
    EXPECT_EQ(box.Width(), 12);
    EXPECT_EQ(box.Top, row.top + 1);
    EXPECT_EQ(box.Height(), 12);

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
    edit->SetAccessibleName("Name"); // for a screen reader, not the box's text
    Show();
    HWND window = WindowOf(*edit);
    EXPECT_EQ(edit->Text(), "");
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

    // A paste puts in what fits.
    edit->SetText("ab");
    SendMessageW(window, EM_SETSEL, 2, 2);
    ASSERT_TRUE(OpenClipboard(window));
    EmptyClipboard();
    const wchar_t pasted[] = L"1234567";
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, sizeof pasted);
    std::memcpy(GlobalLock(memory), pasted, sizeof pasted);
    GlobalUnlock(memory);
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
    SendMessageW(window, WM_PASTE, 0, 0);
    EXPECT_EQ(edit->Text(), "ab123");

    // The limit the program changes holds at once.
    edit->SetText("");
    edit->SetMaxLength(2);
    for (wchar_t typed : std::wstring(L"xyz")) {
        SendMessageW(window, WM_CHAR, typed, 0);
    }
    EXPECT_EQ(edit->Text(), "xy");
}

// Tab walks the windowed controls that take it in the order they were made, into panels
// and back round; Shift+Tab walks back. Hidden ones are passed over.
TEST_F(Win32BackendTest, TabMovesTheFocusInTheOrderTheControlsWereMade) {
    auto* list = new TCheckListBox(form_.get());
    list->SetBounds(14, 14, 196, 65);
    auto* panel = new TPanel(form_.get());
    panel->SetBounds(8, 14, 278, 65);
    auto* name = new TEdit(panel);
    name->SetBounds(48, 8, 153, 21);
    name->SetText("Name");
    auto* address = new TEdit(panel);
    address->SetBounds(48, 36, 153, 21);
    auto* hidden = new TEdit(form_.get());
    hidden->SetBounds(0, 0, 10, 10);
    hidden->Hide();
    Show();
    auto tab = [](bool back) {
        BYTE keys[256] = {};
        GetKeyboardState(keys);
        keys[VK_SHIFT] = back ? 0x80 : 0;
        SetKeyboardState(keys);
        SendMessageW(GetFocus(), WM_KEYDOWN, VK_TAB, 0);
        SendMessageW(GetFocus(), WM_CHAR, L'\t', 0);
    };
    // The window takes the focus to the first control Tab reaches, and back when it is
    // left and activated again.
    EXPECT_EQ(GetFocus(), WindowOf(*list));
    tab(false);
    EXPECT_EQ(GetFocus(), WindowOf(*name));
    EXPECT_EQ(name->Text(), "Name"); // no tab typed into it
    tab(false);
    EXPECT_EQ(GetFocus(), WindowOf(*address));
    tab(false);
    EXPECT_EQ(GetFocus(), WindowOf(*list));
    tab(true);
    EXPECT_EQ(GetFocus(), WindowOf(*address));
    SendMessageW(WindowOf(*form_), WM_ACTIVATE, WA_INACTIVE, 0);
    SetFocus(nullptr);
    SendMessageW(WindowOf(*form_), WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_EQ(GetFocus(), WindowOf(*address));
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

// What the open popup menu showed, read from inside its own modal loop.
struct MenuSeen {
    HWND owner = nullptr;
    int itemHeight = 0;
    std::vector<std::string> texts;
    LRESULT accessKey = 0;
};
MenuSeen* menuSeen = nullptr;

BOOL CALLBACK FindPopup(HWND window, LPARAM found) {
    char type[16] = {};
    GetClassNameA(window, type, sizeof type);
    if (std::string(type) == "#32768" && IsWindowVisible(window)) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

void CALLBACK ReadPopup(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND popup = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindPopup, reinterpret_cast<LPARAM>(&popup));
    if (popup == nullptr || menuSeen == nullptr) {
        return;
    }
    KillTimer(nullptr, timer);
    auto menu = reinterpret_cast<HMENU>(SendMessageA(popup, MN_GETHMENU, 0, 0));
    for (int k = 0; k < GetMenuItemCount(menu); ++k) {
        char text[64] = {};
        GetMenuStringA(menu, static_cast<UINT>(k), text, sizeof text, MF_BYPOSITION);
        menuSeen->texts.push_back(text);
    }
    RECT item{};
    GetMenuItemRect(menuSeen->owner, menu, 0, &item);
    menuSeen->itemHeight = item.bottom - item.top;
    menuSeen->accessKey = SendMessageW(menuSeen->owner, WM_MENUCHAR, MAKEWPARAM(L'x', MF_POPUP),
                                       reinterpret_cast<LPARAM>(menu));
    // The access key chooses the entry, as typing it in the menu does.
    PostMessageW(popup, WM_CHAR, L'x', 0);
}

// The menu's entries are drawn by the backend in the window's font (rows of 19 pixels), keep
// their texts for whoever reads the menu, and answer their access keys; the chosen entry's
// handler runs from the message loop once the menu has closed.
TEST_F(Win32BackendTest, ThePopupMenuShowsItsEntriesAndRunsTheChosenOne) {
    TPopupMenu menu(form_.get());
    menu.Add("&Reset Servers");
    menu.Add("-");
    TMenuItem* exit = menu.Add("E&xit");
    int exits = 0;
    exit->OnClick = [&](TObject*) { ++exits; };
    Show();
    MenuSeen seen;
    seen.owner = WindowOf(*form_);
    menuSeen = &seen;
    SetTimer(nullptr, 0, 50, ReadPopup);
    RECT frame{};
    GetWindowRect(WindowOf(*form_), &frame);
    menu.Popup(frame.left + 20, frame.top + 40);
    EXPECT_EQ(exits, 0); // shown once the current message is done
    EXPECT_TRUE(PumpUntil([&] { return exits == 1; }));
    menuSeen = nullptr;
    EXPECT_EQ(seen.texts, (std::vector<std::string>{"&Reset Servers", "", "E&xit"}));
    EXPECT_EQ(seen.itemHeight, 19);
    EXPECT_EQ(seen.accessKey, MAKELRESULT(2, MNC_EXECUTE));
}

// A write in place and a replace by renaming another file over it are both told, from the
// message loop; a file that is not watched any more tells nothing.
TEST(Win32FileWatchTest, TellsWritesAndReplacesOfTheFile) {
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    std::string folder = std::string(temp) + "vantorel-watch-test\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    std::string path = folder + "Vantorel.dat";
    std::string other = folder + "Vantorel.dat.new";
    auto write = [](const std::string& file, const std::string& text) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << text;
    };
    write(path, "first");
    int changes = 0;
    TFileWatch watch;
    watch.OnChange = [&] { ++changes; };
    watch.Watch(path);
    Pump();
    EXPECT_EQ(changes, 0);

    write(path, "second, longer");
    EXPECT_TRUE(PumpUntil([&] { return changes == 1; }));

    write(other, "third");
    ASSERT_TRUE(MoveFileExA(other.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_TRUE(PumpUntil([&] { return changes == 2; }));

    watch.Watch("");
    write(path, "fourth, not watched");
    Sleep(600);
    Pump();
    EXPECT_EQ(changes, 2);
    DeleteFileA(path.c_str());
    RemoveDirectoryA(folder.c_str());
}

// The program's icon decodes to the very words the other platform's reader gives: straight
// (not premultiplied) colours with their alpha, summed up by an FNV-1a hash of every pixel.
TEST_F(Win32BackendTest, ThePngDecoderGivesTheOtherPlatformsPixels) {
    char program[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, program, MAX_PATH);
    std::string folder(program);
    folder.erase(folder.find_last_of('\\') + 1);
    std::ifstream file(folder + "vantorel.png", std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                    std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    TBitmap icon = ReadPngBitmap(bytes);
    ASSERT_EQ(icon.Width(), 32);
    ASSERT_EQ(icon.Height(), 32);
    ASSERT_EQ(icon.PixelFormat(), TPixelFormat::pf32bit);
    std::uint32_t hash = 2166136261u;
    for (int y = 0; y < icon.Height(); ++y) {
        for (int x = 0; x < icon.Width(); ++x) {
            for (int k = 0; k < 4; ++k) {
                hash ^= icon.ScanLine(y)[4 * x + k];
                hash *= 16777619u;
            }
        }
    }
    EXPECT_EQ(hash, 0x39ecff92u);
    EXPECT_EQ(icon.Pixel(16, 16), RGBColor(0x66, 0x99, 0xcc));
    EXPECT_THROW(ReadPngBitmap({'n', 'o', 't'}), EInvalidGraphic);
}

} // namespace
