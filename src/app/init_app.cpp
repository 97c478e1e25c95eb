#include "app/init_app.h"
#include "app/window_geometry.h"

#include "app/areas/areas.h"
#include "app/bootstrap.h"
#include "app/bootstrap_gate.h"
#include "app/quarantine_command.h"
#include "app/root_view.h"
#include "core/async/fire_and_forget.h"
#include "core/config/region.h"
#include "core/errors/app_exception.h"
#include "core/logging/app_logger.h"
#include "core/logging/app_support_dir.h"
#include "core/monitoring/crash_report_prefs.h"
#include "core/monitoring/crash_reporter.h"
#include "core/prefs/preferences_store.h"
#include "core/theme/app_fonts.h"
#include "platform/crash/envelope_crash_client.h"
#include "platform/secure_storage/keychain_secure_storage.h"
#include "presentation/router/app_router.h"

#include <QFile>
#include <QTimer>

#include <memory>

namespace orvik {

OrvikApplication::OrvikApplication(int &argc, char **argv) : QApplication(argc, argv)
{
}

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

QCoro::Task<> startCrashReporting(std::shared_ptr<PreferencesStore> prefs)
{
    try {
        auto crashPrefs = std::make_shared<CrashReportPrefs>(prefs);
        const QString version = QCoreApplication::applicationVersion();
        const QString build = QStringLiteral(ORVIK_BUILD_NUMBER);
        const QString release =
            version.isEmpty() ? QStringLiteral("orvik") : QStringLiteral("orvik@") + version + QLatin1Char('+') + build;
        const QString dist = version.isEmpty() ? QString() : build;
        const QMap<QString, QString> tags{{QStringLiteral("platform"), platformName()},
                                          {QStringLiteral("region"), RegionConfig::current().name},
                                          {QStringLiteral("ai_proxy"), QStringLiteral("true")}};
        // sends only once a DSN and both switches are on
        CrashReporter::setClient(std::make_shared<EnvelopeCrashClient>());
        auto starting = CrashReporter::startFromCache(crashPrefs, dist, release, tags);
        co_await std::move(starting);
        CrashReporter::attachToLogger();
        AppLogger::info(
            QStringLiteral("Init"),
            QStringLiteral("Crash reporting: ")
                + (CrashReporter::isRunning() ? QStringLiteral("on") : QStringLiteral("off (no DSN or disabled)")));
    } catch (const std::exception &e) {
        AppLogger::warning(QStringLiteral("Init"), QStringLiteral("crash reporting not started: ") + errorText(e));
    }
}

namespace {

QCoro::Task<> startApplication(std::shared_ptr<std::unique_ptr<BootstrapGate>> holder)
{
    std::shared_ptr<PreferencesStore> prefs;
    try {
        auto opening = PreferencesStore::open();
        prefs = co_await std::move(opening);
    } catch (const std::exception &e) {
        // the bootstrap tries again and fails visibly on the start-up screen
        AppLogger::warning(QStringLiteral("Init"), QStringLiteral("preferences not opened: ") + errorText(e));
    }
    if (prefs) {
        auto starting = startCrashReporting(prefs);
        co_await std::move(starting);
    }
    installFrameworkErrorHooks();
    AppLogger::lifecycle(QStringLiteral("App starting..."));

    BootstrapOptions options;
    options.preferences = prefs;
    *holder = std::make_unique<BootstrapGate>([options] { return bootstrapApp(options); },
                                              [] {
                                                  AppLogger::lifecycle(
                                                      QStringLiteral("Dependency injection complete — launching app"));
                                                  // the screens that have landed, before the router builds pages
                                                  registerAreaPages();
                                                  return new App(createAppRouter());
                                              });
    auto &gate = **holder;
    gate.setWindowTitle(QStringLiteral("Orvik"));
    fitMainWindow(&gate, QSize(1280, 800));
    gate.show();
}

} // namespace

int initApp(int argc, char **argv)
{
    setApplicationIdentity();
    if (const auto folder = readQuarantineArgument(argc, argv)) {
        QCoreApplication app(argc, argv); // support's read-back: no window, no log, JSON lines only
        QFile out, err;
        out.open(stdout, QIODevice::WriteOnly);
        err.open(stderr, QIODevice::WriteOnly);
        return readQuarantineCommand(platformAppSupportDir(), *folder, std::make_shared<KeychainSecureStorage>(), out,
                                     err);
    }
    OrvikApplication app(argc, argv);
    AppLogger::init();
    // the families of the type scale and the icon fonts, before the first widget
    AppFonts::ensureRegistered();
    auto gate = std::make_shared<std::unique_ptr<BootstrapGate>>();
    QTimer::singleShot(
        0, &app, [gate] { fireAndForget(startApplication(gate), QStringLiteral("Zone"), QStringLiteral("start-up")); });
    const int code = app.exec();
    gate->reset();
    return code;
}

} // namespace orvik
