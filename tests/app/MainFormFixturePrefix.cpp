// SPDX-License-Identifier: MIT
// The fixture's machine on Linux: the temporary prefix, and a wine that writes down what it
// was asked to start.
#include "MainFormFixture.h"

#include <cstdlib>

namespace testing_support {

void MainFormFixture::PrepareMachine() {
    // The fake wine appends its arguments as one line per call to wine.log; WINE is pointed at it,
    // and the final 1 overwrites any value already in the environment.
    WriteScript(prefix_.Dir() / "fake-wine",
                "echo \"$@\" >> '" + (prefix_.Dir() / "wine.log").string() + "'\n");
    setenv("WINE", (prefix_.Dir() / "fake-wine").c_str(), 1);
}

std::string MainFormFixture::SettingOnDisk() const {
    std::string text = ReadFile(prefix_.SystemReg());
    // Looks for the value as the registry file writes it: the quoted name, an equals sign, then
    // the opening quote of the string.
    auto at = text.find("\"Server List\"=\"");
    if (at == std::string::npos) {
        return "<none>";
    }
    // 15 is the length of the text searched for, so at now points to the first character of the
    // value, and the result runs up to the next quote.
    at += 15;
    return text.substr(at, text.find('"', at) - at);
}

// Only the key's header line is looked for, so a key with no "Server List" value still counts as
// present.
bool MainFormFixture::SettingKeyExists() const {
    return ReadFile(prefix_.SystemReg())
               .find("[Software\\\\Wow6432Node\\\\Battle.net\\\\Configuration]") !=
           std::string::npos;
}

void MainFormFixture::StoreSettingOfTheWrongType() {
    WriteFile(prefix_.SystemReg(),
              SystemRegText("win64") +
                  "\n[Software\\\\Wow6432Node\\\\Battle.net\\\\Configuration] 1\n"
                  "\"Server List\"=dword:00000001\n");
}

void MainFormFixture::PutGame(const std::filesystem::path& dosPath) {
    std::string path = dosPath.string();
    // Strips a leading "C:\" and turns backslashes into slashes to get a path under drive_c:
    // "C:\Starcraft.exe" becomes "Starcraft.exe".
    if (path.rfind("C:\\", 0) == 0) {
        path = path.substr(3);
    }
    for (char& c : path) {
        c = c == '\\' ? '/' : c;
    }
    std::filesystem::create_directories((prefix_.DriveC() / path).parent_path());
    // The game only needs to exist; it is a two-byte file beginning with MZ, never run, because
    // the fake wine only logs its arguments.
    WriteFile(prefix_.DriveC() / path, "MZ");
}

std::string MainFormFixture::Started() const {
    std::filesystem::path log = prefix_.Dir() / "wine.log";
    // wine.log is created by the first start, so before that the result is empty.
    return std::filesystem::exists(log) ? ReadFile(log) : "";
}

} // namespace testing_support
