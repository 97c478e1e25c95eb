#include "app/init_app.h"

#include "app/bootstrap.h"
#include "app/bootstrap_gate.h"
#include "app/root_view.h"
#include "core/errors/app_exception.h"
#include "core/logging/app_logger.h"

namespace orvik {

OrvikApplication::OrvikApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool OrvikApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        const auto error = std::current_exception();
        AppLogger::error(QStringLiteral("Zone"), QStringLiteral("Uncaught zone error"), LoggedError::from(error),
                         errorStackTrace(error));
        return false;
    }
}

void setApplicationIdentity()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Halvaro"));
    QCoreApplication::setApplicationName(QStringLiteral("Orvik"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ORVIK_VERSION));
}

namespace {
QtMessageHandler previousHandler = nullptr;

void frameworkMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        AppLogger::error(QStringLiteral("QtPlatform"), QStringLiteral("Uncaught platform error"),
                         LoggedError{QStringLiteral("QtCriticalMsg"), message});
    else if (type == QtWarningMsg)
        AppLogger::warning(QStringLiteral("QtFramework"), message);
    if (previousHandler)
        previousHandler(type, context, message);
}
} // namespace

void installFrameworkErrorHooks()
{
    previousHandler = qInstallMessageHandler(frameworkMessage);
}

int initApp(int argc, char **argv)
{
    setApplicationIdentity();
    OrvikApplication app(argc, argv);
    AppLogger::init();
    installFrameworkErrorHooks();
    AppLogger::lifecycle(QStringLiteral("App starting..."));

    BootstrapGate gate([] { return bootstrapApp(); },
                       [] {
                           AppLogger::lifecycle(QStringLiteral("Dependency injection complete — launching app"));
                           return new RootView();
                       });
    gate.setWindowTitle(QStringLiteral("Orvik"));
    gate.resize(1280, 800);
    gate.show();
    return app.exec();
}

} // namespace orvik
