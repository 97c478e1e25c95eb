#pragma once

#include <QApplication>

#include <memory>

#include <qcorotask.h>

namespace orvik {

// The application object: an exception that escapes an event handler is logged and the
// application goes on (the guarded zone of the whole process).
class OrvikApplication : public QApplication {
    Q_OBJECT
public:
    OrvikApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

// Sets the names the platform folders are derived from.
void setApplicationIdentity();
// Logs Qt's own warnings and critical messages through the logger.
void installFrameworkErrorHooks();
class PreferencesStore;

// Starts crash reporting from what the previous run cached; never fails (a failure is a warning).
QCoro::Task<> startCrashReporting(std::shared_ptr<PreferencesStore> prefs);
// The process entry: logger, error hooks, then the bootstrap gate in the main window.
int initApp(int argc, char **argv);

} // namespace orvik
