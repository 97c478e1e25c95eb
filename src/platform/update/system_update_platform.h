#pragma once

#include "core/update/update_installer.h"

namespace orvik {

// Starts the setup program detached. Only Windows can run it; elsewhere the start fails and the install
// with it.
class SystemProcessLauncher final : public ProcessLauncher {
public:
    QCoro::Task<> startDetached(QString program, QStringList arguments) override;
};

// Ends the application's event loop with the code.
class QtApplicationExit final : public ApplicationExit {
public:
    void exitWith(int code) override;
};

// The default browser.
class DesktopBrowserOpener final : public BrowserOpener {
public:
    QCoro::Task<bool> open(QUrl address) override;
};

} // namespace orvik
