// SPDX-License-Identifier: MIT
// The picture of the window that the package ships for its AppStream screenshot: the real
// window on the factory catalogue, drawn offscreen in a scratch prefix laid out as Wine
// leaves a new one, so that no Wine runs and nothing of the user's is read.
//   vantorel_window_picture OUTPUT.png
#include "app/Startup.h"
#include "platform/ui/Application.h"
#include "platform/ui/Services.h"
#include "platform/ui/qt/QtBackend.h"

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace {

namespace fs = std::filesystem;

class ScratchPrefix {
public:
    ScratchPrefix() {
        std::string pattern = (fs::temp_directory_path() / "vantorel-picture-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot make a scratch folder in " +
                                     fs::temp_directory_path().string());
        }
        dir_ = pattern;
        std::ofstream(dir_ / "system.reg")
            << "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\Machine\n\n"
               "#arch=win64\n";
        fs::create_directories(dir_ / "drive_c" / "windows");
        fs::create_directories(dir_ / "dosdevices");
        fs::create_directory_symlink("../drive_c", dir_ / "dosdevices" / "c:");
    }
    ~ScratchPrefix() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    ScratchPrefix(const ScratchPrefix&) = delete;
    ScratchPrefix& operator=(const ScratchPrefix&) = delete;
    const fs::path& Dir() const { return dir_; }

private:
    fs::path dir_;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: vantorel_window_picture OUTPUT.png\n", stderr);
        return 2;
    }
    try {
        ScratchPrefix prefix;
        setenv("WINEPREFIX", prefix.Dir().c_str(), 1);
        setenv("WINE", (prefix.Dir() / "no-wine").c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        platform::ui::TApplication application(argc, argv);
        PrepareApplication();
        platform::ui::Services services = ProgramServices();
        // Nobody could answer a box: an error spoils the picture instead.
        std::string failure;
        services.ErrorBox = [&failure](const std::string& text) { failure = text; };
        platform::ui::ScopedServices scoped(services);
        auto form = OpenMainForm();
        QApplication::processEvents();
        if (!failure.empty()) {
            std::fprintf(stderr, "vantorel_window_picture: %s\n", failure.c_str());
            return 1;
        }
        QImage picture = platform::ui::qt::WidgetOf(*form)->grab().toImage();
        if (picture.isNull() || !picture.save(argv[1], "PNG")) {
            std::fprintf(stderr, "vantorel_window_picture: cannot write %s\n", argv[1]);
            return 1;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vantorel_window_picture: %s\n", error.what());
        return 1;
    }
    return 0;
}
