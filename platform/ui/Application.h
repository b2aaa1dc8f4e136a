// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>
#include <QString>
#include <exception>
#include <functional>
#include <optional>
#include <string>

// The application object's share of the platform: its title, its look, the standard error
// box, and the one guard every event handler runs through.
namespace platform::ui {

void SetApplicationTitle(const QString& title);
QString ApplicationTitle();

// The Windows look on every desktop: the Windows style with the Windows button order, and
// on a scaled screen the pixels of scale 1, enlarged.
void InitializeApplicationLook();

// "MS Sans Serif" 8 point: Wine's face where it is installed, else Liberation Sans at the
// same pixel size.
QFont FormFont();

// The standard error box: the application's title, an error icon, OK, and the text with a
// full stop appended when its last character sorts after the full stop.
void ShowErrorBox(const std::string& message);
QString ErrorBoxText(const std::string& message);

// The platform's own error box with the finished text; ShowErrorBox goes through the
// services, whose default this is.
void ShowPlatformErrorBox(const QString& text);

// Runs an event handler: an error ends it and is shown in the standard error box, and so is
// a failure the handler left behind (the services' PendingFailure); nothing escapes into
// Qt's event loop.
void Guard(const std::function<void()>& handler) noexcept;

} // namespace platform::ui
