// SPDX-License-Identifier: MIT
// What Windows reads from Vantorel.exe without running it: its icon, its version and its
// manifest.
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <windows.h>

namespace {

// Builds a path to a file in the same folder as the running test program. It keeps the module path
// up to and including its last backslash and appends name, so C:\build\tests.exe with
// L"Vantorel.exe" gives C:\build\Vantorel.exe. With no backslash, npos plus one wraps to 0 and
// only name is returned.
std::wstring Beside(const std::wstring& name) {
    wchar_t self[MAX_PATH] = {};
    DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path(self, length);
    return path.substr(0, path.find_last_of(L'\\') + 1) + name;
}

class ProgramResourcesWin32Test : public ::testing::Test {
protected:
    void SetUp() override {
        // The program is loaded as a data file and image resource, so none of its code runs but
        // its resources can be read through the handle. Every test in this fixture depends on that
        // handle.
        program_ = LoadLibraryExW(Beside(L"Vantorel.exe").c_str(), nullptr,
                                  LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        // GetLastError is streamed so a failed load reports why, and each test stops before using
        // a null handle.
        ASSERT_NE(program_, nullptr) << GetLastError();
    }
    void TearDown() override { FreeLibrary(program_); }

    HMODULE program_ = nullptr;
};

// Each size Explorer asks for is found, from the picture made for it or the nearest one.
TEST_F(ProgramResourcesWin32Test, TheIconHasEachSize) {
    // LoadImageW takes icon resource 1 and is asked for each square size in turn. The colour
    // bitmap of the icon it returns must match that size exactly.
    for (int size : {16, 32, 48, 64, 128}) {
        HICON icon = static_cast<HICON>(
            LoadImageW(program_, MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, 0));
        ASSERT_NE(icon, nullptr) << size;
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(icon, &info)) << size;
        BITMAP colour{};
        GetObjectW(info.hbmColor, sizeof colour, &colour);
        EXPECT_EQ(colour.bmWidth, size);
        EXPECT_EQ(colour.bmHeight, size);
        // GetIconInfo hands back bitmaps the caller owns. Both bitmaps and the icon are released
        // on every pass, so GDI handles do not pile up over the five sizes.
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(icon);
    }
}

TEST_F(ProgramResourcesWin32Test, TheVersionIsTheProjects) {
    const std::wstring path = Beside(L"Vantorel.exe");
    DWORD ignored = 0;
    // GetFileVersionInfoSizeW returns 0 on failure, which gives an empty vector that the next
    // assertion catches before any read.
    std::vector<char> block(GetFileVersionInfoSizeW(path.c_str(), &ignored));
    ASSERT_FALSE(block.empty());
    ASSERT_TRUE(
        GetFileVersionInfoW(path.c_str(), 0, static_cast<DWORD>(block.size()), block.data()));
    // Reads one named string from the fixed StringFileInfo block and returns empty when the query
    // fails. The length returned counts the terminator, so one character is dropped, and a zero
    // length gives an empty string rather than a wrap-around.
    auto text = [&block](const wchar_t* name) {
        wchar_t* value = nullptr;
        UINT length = 0;
        std::wstring query = std::wstring(L"\\StringFileInfo\\040904E4\\") + name;
        if (!VerQueryValueW(block.data(), query.c_str(), reinterpret_cast<void**>(&value),
                            &length)) {
            return std::wstring();
        }
        return std::wstring(value, length > 0 ? length - 1 : 0);
    };
    // Placing the empty wide literal before VANTOREL_VERSION_WIDE joins them into one wide
    // literal, so the comparison is between two wide strings.
    EXPECT_EQ(text(L"FileVersion"), L"" VANTOREL_VERSION_WIDE);
    EXPECT_EQ(text(L"ProductName"), L"Vantorel");
    EXPECT_EQ(text(L"OriginalFilename"), L"Vantorel.exe");
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The root query L"\\" returns the fixed-size block rather than a string, and its file type
    // must mark an application.
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
}

// Common Controls 6, and no execution level: its writes are redirected as the game's reads.
TEST_F(ProgramResourcesWin32Test, TheManifestAsksForNoExecutionLevel) {
    HRSRC found = FindResourceW(program_, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    ASSERT_NE(found, nullptr);
    // The resource bytes carry no terminator, so the string is built with the resource's own size.
    const char* bytes = static_cast<const char*>(LockResource(LoadResource(program_, found)));
    std::string manifest(bytes, SizeofResource(program_, found));
    EXPECT_NE(manifest.find("name=\"Microsoft.Windows.Common-Controls\""), std::string::npos);
    // On failure the whole manifest is printed, so the unexpected element can be seen.
    EXPECT_EQ(manifest.find("<trustInfo"), std::string::npos) << manifest;
    EXPECT_EQ(manifest.find("<requestedExecutionLevel"), std::string::npos) << manifest;
    EXPECT_EQ(manifest.find("<dpiAware"), std::string::npos) << manifest;
}

} // namespace
