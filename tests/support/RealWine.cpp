// SPDX-License-Identifier: MIT
#include "support/RealWine.h"

#include "platform/Process.h"

#include <cstdlib>
#include <string>

namespace testing_support {
namespace {

namespace fs = std::filesystem;

// Built once. dir holds the prefix only when wineboot succeeded and left a system.reg; otherwise
// it stays empty, and every user sees no real Wine.
struct SharedPrefix {
    std::optional<fs::path> dir;
    SharedPrefix() {
        auto wine = platform::FindProgram("wine");
        if (!wine) {
            return;
        }
        // mkdtemp replaces the X's in place, so the string must be writable. The prefix goes one
        // level below this folder, which also holds wineboot's output files, so removing the
        // folder removes all of them.
        std::string pattern = (fs::temp_directory_path() / "vantorel-wine-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            return;
        }
        fs::path prefix = fs::path(pattern) / "prefix";
        platform::ProcessOptions options;
        options.Argv = {wine->string(), "wineboot", "-i"};
        options.Environment["WINEPREFIX"] = prefix.string();
        options.Environment["WINEDEBUG"] = "-all";
        // No Mono or Gecko installers: there is no network, and nothing here needs them.
        options.Environment["WINEDLLOVERRIDES"] = "mscoree,mshtml=";
        options.StdoutFile = fs::path(pattern) / "wineboot.out";
        options.StderrFile = fs::path(pattern) / "wineboot.err";
        auto rc = platform::RunAndWait(options);
        // The registry files are written when the server that wineboot started exits.
        platform::ProcessOptions wait;
        wait.Argv = {"wineserver", "-w"};
        wait.Environment["WINEPREFIX"] = prefix.string();
        auto waited = platform::RunAndWait(wait);
        // All three must hold: wineboot exited with 0, the wait for the server ran, and the
        // registry file exists.
        if (rc && *rc == 0 && waited && fs::exists(prefix / "system.reg")) {
            dir = prefix;
        }
    }
    // Removes the folder mkdtemp made, not only the prefix, so the output files go too. Errors
    // land in ec and are ignored.
    ~SharedPrefix() {
        if (dir) {
            std::error_code ec;
            fs::remove_all(dir->parent_path(), ec);
        }
    }
};

} // namespace

const std::optional<fs::path>& RealWinePrefix() {
    // A function-local static: it is built on the first call only and destroyed at program exit.
    static SharedPrefix shared;
    return shared.dir;
}

// Leaves the environment untouched, with Available() false, when there is no prefix.
UseRealWine::UseRealWine() {
    const auto& prefix = RealWinePrefix();
    if (!prefix) {
        return;
    }
    setenv("WINEPREFIX", prefix->c_str(), 1);
    setenv("WINE", "wine", 1);
    available_ = true;
}

// Unsets both variables instead of restoring earlier values, and does so even when the constructor
// returned early.
UseRealWine::~UseRealWine() {
    unsetenv("WINEPREFIX");
    unsetenv("WINE");
}

} // namespace testing_support
