#include "journey/journey_driver.h"

#include "core/secure/in_memory_secure_storage.h"
#include "core/secure/secure_local_storage.h"
#include "data/datasources/remote/supabase_client.h"
#include "domain/entities/device_record.h"
#include "support/test_env.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <sys/prctl.h>
#include <unistd.h>

namespace orvik::test {

namespace {

constexpr int kStartLimitMs = 20000;
const QString kDemoDomain = QStringLiteral("@members.orvik.local");

QString buildDir()
{
    // journey_tests sits in build/tests, the applications in build/bin
    return QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).absolutePath();
}

QString testName()
{
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    return info ? QString::fromLatin1(info->test_suite_name()) + QLatin1Char('_') + QString::fromLatin1(info->name())
                : QStringLiteral("journey");
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Blocks this thread for a while without running the event loop (the driver has nothing of its own to run).
void pause(int ms)
{
    QThread::msleep(static_cast<unsigned long>(ms));
}

// Polls until the condition holds or the time is up.
bool within(int timeoutMs, const std::function<bool()> &condition, int stepMs = 100)
{
    QElapsedTimer clock;
    clock.start();
    while (true) {
        if (condition())
            return true;
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents();
        pause(stepMs);
    }
}

// A demo member's own session at the stand-in.
std::shared_ptr<SupabaseClient> memberClient(const QString &url, const QString &anonKey, const QString &user,
                                             const QString &password)
{
    SupabaseConfig config;
    config.url = url;
    config.anonKey = anonKey;
    config.sessionStorage = std::make_shared<SecureLocalStorage>(std::make_shared<InMemorySecureStorage>());
    auto client = std::make_shared<SupabaseClient>(config);
    run(client->auth().signInWithPassword(user + kDemoDomain, password));
    return client;
}

// The owner's own session at the stand-in, for seeding through its REST interface and procedures.
std::shared_ptr<SupabaseClient> ownerClient(const QString &url, const QString &anonKey, const QString &password)
{
    return memberClient(url, anonKey, QStringLiteral("owner"), password);
}

QString clinicOf(SupabaseClient &client)
{
    const QJsonArray members = run(client.from(QStringLiteral("clinic_members")).select().get());
    return members.isEmpty() ? QString()
                             : members.first().toObject().value(QStringLiteral("clinic_id")).toString();
}

} // namespace

Journey::Journey(JourneyOptions options) : options_(std::move(options))
{
    if (options_.standinOf)
        label_ = QStringLiteral("_") + QString::number(++options_.standinOf->companions_ + 1);
    root_ = testHome() + QStringLiteral("/journey") + label_;
    QDir().mkpath(root_);
    if (!startAll())
        ADD_FAILURE() << "the journey did not start: " << failure_.toStdString();
}

Journey::~Journey()
{
    stopAll();
}

bool Journey::startProcess(QProcess &process, const QString &program, const QStringList &arguments,
                           const QString &what)
{
    // dies with the test program, whichever way it ends
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    process.start(program, arguments);
    if (!process.waitForStarted(5000)) {
        failure_ = what + QStringLiteral(" did not start: ") + process.errorString();
        return false;
    }
    return true;
}

bool Journey::launchStandin(const QString &port)
{
    standinOutput_.clear();
    QFile::remove(envFile_);
    if (!startProcess(standin_, buildDir() + QStringLiteral("/bin/orvik_backend_standin"),
                      {QStringLiteral("--port"), port, QStringLiteral("--data"), root_ + QStringLiteral("/standin.sqlite"),
                       QStringLiteral("--env-out"), envFile_, QStringLiteral("--jwt-secret"),
                       QStringLiteral("journey-signing-key")},
                      QStringLiteral("the stand-in")))
        return false;
    if (!within(kStartLimitMs, [&] {
            standinOutput_ += QString::fromUtf8(standin_.readAllStandardOutput());
            return standin_.state() == QProcess::NotRunning
                || (QFile::exists(envFile_) && standinOutput_.contains(QStringLiteral("lab (lab)")));
        })
        || standin_.state() == QProcess::NotRunning) {
        failure_ = QStringLiteral("the stand-in did not come up: ") + standinOutput_
            + QString::fromUtf8(standin_.readAllStandardError());
        return false;
    }
    return true;
}

bool Journey::startAll()
{
    // the stand-in, with the application's environment file where the application will read it
    const QString appDir = root_ + QStringLiteral("/bin");
    QDir().mkpath(appDir);
    envFile_ = appDir + QStringLiteral("/.env");
    if (Journey *server = options_.standinOf) {
        // beside another instance: its server, its demo users, its seeding
        standinUrl_ = server->standinUrl_;
        standinAnonKey_ = server->standinAnonKey_;
        standinOutput_ = server->standinOutput_;
        if (standinUrl_.isEmpty()
            || !writeFile(envFile_, "SUPABASE_URL_IR=" + standinUrl_.toUtf8() + "\nSUPABASE_ANON_KEY_IR="
                                        + standinAnonKey_.toUtf8() + "\n")) {
            failure_ = QStringLiteral("the other journey's stand-in is not there");
            return false;
        }
    } else {
        if (!launchStandin(QStringLiteral("0")))
            return false;
        QFile env(envFile_);
        env.open(QIODevice::ReadOnly);
        for (const QByteArray &line : env.readAll().split('\n')) {
            if (line.startsWith("SUPABASE_URL_IR="))
                standinUrl_ = QString::fromUtf8(line.mid(16));
            if (line.startsWith("SUPABASE_ANON_KEY_IR="))
                standinAnonKey_ = QString::fromUtf8(line.mid(21));
        }
        if (options_.finishedSetup && !seedFinishedSetup())
            return false;
    }

    // an X server of its own: it picks a free display and says which
    if (!startProcess(xvfb_, QStringLiteral("Xvfb"),
                      {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                       QStringLiteral("%1x%2x24").arg(options_.screen.width()).arg(options_.screen.height()),
                       QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")},
                      QStringLiteral("Xvfb")))
        return false;
    if (!within(kStartLimitMs, [&] { return xvfb_.canReadLine(); })) {
        failure_ = QStringLiteral("Xvfb named no display: ") + QString::fromUtf8(xvfb_.readAllStandardError());
        return false;
    }
    display_ = QStringLiteral(":") + QString::fromUtf8(xvfb_.readLine()).trimmed();

    // a private session bus with an unlocked secret service, as ./run gives a headless machine
    const QString runtime = root_ + QStringLiteral("/runtime");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment base = QProcessEnvironment::systemEnvironment();
    base.insert(QStringLiteral("HOME"), root_ + QStringLiteral("/home"));
    base.insert(QStringLiteral("XDG_DATA_HOME"), root_ + QStringLiteral("/home/data"));
    base.insert(QStringLiteral("XDG_CONFIG_HOME"), root_ + QStringLiteral("/home/config"));
    base.insert(QStringLiteral("XDG_CACHE_HOME"), root_ + QStringLiteral("/home/cache"));
    base.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    base.insert(QStringLiteral("DISPLAY"), display_);
    base.remove(QStringLiteral("WAYLAND_DISPLAY"));
    base.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    dbus_.setProcessEnvironment(base);
    if (!startProcess(dbus_, QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")},
                      QStringLiteral("dbus-daemon")))
        return false;
    if (!within(kStartLimitMs, [&] { return dbus_.canReadLine(); })) {
        failure_ = QStringLiteral("dbus-daemon gave no address");
        return false;
    }
    bus_ = QString::fromUtf8(dbus_.readLine()).trimmed();
    base.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus_);
    keyring_.setProcessEnvironment(base);
    if (!startProcess(keyring_, QStringLiteral("gnome-keyring-daemon"),
                      {QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets")},
                      QStringLiteral("gnome-keyring-daemon")))
        return false;
    keyring_.write("journey-keyring\n");
    keyring_.closeWriteChannel();
    {
        QDBusConnection bus = QDBusConnection::connectToBus(bus_, QStringLiteral("journey-driver"));
        const bool up = within(kStartLimitMs, [&] {
            return bus.isConnected() && bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets"));
        });
        QDBusConnection::disconnectFromBus(QStringLiteral("journey-driver"));
        if (!up) {
            failure_ = QStringLiteral("the secret service did not come up: ")
                + QString::fromUtf8(keyring_.readAllStandardError());
            return false;
        }
    }

    // the application beside its environment file (the link is its own path, so it reads that file)
    const QString app = appDir + QStringLiteral("/orvik_journey_app");
    const QString built = buildDir() + QStringLiteral("/bin/orvik_journey_app");
    if (::link(QFile::encodeName(built).constData(), QFile::encodeName(app).constData()) != 0
        && !QFile::copy(built, app)) {
        failure_ = QStringLiteral("cannot place ") + built;
        return false;
    }
    if (!options_.language.isEmpty()
        && !writeFile(root_ + QStringLiteral("/home/data/Halvaro/Orvik/shared_preferences.json"),
                      QJsonDocument(QJsonObject{{QStringLiteral("app_locale"), options_.language}})
                          .toJson(QJsonDocument::Compact))) {
        failure_ = QStringLiteral("cannot write the stored language");
        return false;
    }
    socketPath_ = runtime + QStringLiteral("/journey-probe");
    QProcessEnvironment appEnv = base;
    appEnv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    appEnv.insert(QStringLiteral("ORVIK_JOURNEY_PROBE"), socketPath_);
    app_.setProcessEnvironment(appEnv);
    app_.setProcessChannelMode(QProcess::MergedChannels);
    appPath_ = app; // for a restart
    bool launched = false;
    if (options_.machineId.isEmpty()) {
        launched = startProcess(app_, app, {}, QStringLiteral("the application"));
    } else {
        // a private mount namespace in which the machine's id (each file Qt may read it from) is this journey's;
        // the shell execs the application, so the process the driver holds is the application itself
        const QString idFile = root_ + QStringLiteral("/machine-id");
        if (!writeFile(idFile, options_.machineId + '\n')) {
            failure_ = QStringLiteral("cannot write the machine id");
            return false;
        }
        launched = startProcess(app_, QStringLiteral("unshare"),
                                {QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private"),
                                 QStringLiteral("sh"), QStringLiteral("-c"),
                                 QStringLiteral("for f in /etc/machine-id /var/lib/dbus/machine-id "
                                                "/usr/local/var/lib/dbus/machine-id; do [ -e \"$f\" ] || continue; "
                                                "mount --bind \"$1\" \"$f\" || exit 1; done; exec \"$2\""),
                                 QStringLiteral("sh"), idFile, app},
                                QStringLiteral("the application in a machine of its own"));
    }
    if (!launched)
        return false;
    probe_ = std::make_unique<QLocalSocket>();
    if (!within(kStartLimitMs, [&] {
            if (app_.state() != QProcess::Running)
                return true;
            probe_->connectToServer(socketPath_);
            return probe_->waitForConnected(200);
        })
        || app_.state() != QProcess::Running) {
        failure_ = QStringLiteral("the application's probe did not answer: ") + appLog();
        return false;
    }
    if (!within(kStartLimitMs, [&] { return !location().isEmpty(); })) {
        failure_ = QStringLiteral("the application showed no page: ") + appLog();
        return false;
    }
    return true;
}

bool Journey::seedFinishedSetup()
{
    try {
        const auto owner = ownerClient(standinUrl_, standinAnonKey_, password(QStringLiteral("owner")));
        const QString clinic = clinicOf(*owner);
        const QJsonObject row{{QStringLiteral("id"), clinic},
                              {QStringLiteral("clinic_name"), QStringLiteral("Orvik Demo Clinic")},
                              {QStringLiteral("onboarding_json"), QStringLiteral("{\"wizard\":true}")}};
        run(owner->from(QStringLiteral("clinic_settings")).upsert(QJsonDocument(row).toJson(QJsonDocument::Compact)));
        return true;
    } catch (const std::exception &e) {
        failure_ = QStringLiteral("seeding the settings row failed: ") + QString::fromUtf8(e.what());
        return false;
    }
}

QJsonObject Journey::clinicSettingsRow()
{
    try {
        const auto owner = ownerClient(standinUrl_, standinAnonKey_, password(QStringLiteral("owner")));
        const QString clinic = clinicOf(*owner);
        for (const QJsonValue &v : run(owner->from(QStringLiteral("clinic_settings")).select().get()))
            if (v.toObject().value(QStringLiteral("id")).toString() == clinic)
                return v.toObject();
    } catch (const std::exception &e) {
        ADD_FAILURE() << "reading the settings row failed: " << e.what();
    }
    return {};
}

QJsonArray Journey::serverRows(const QString &table)
{
    try {
        const auto owner = ownerClient(standinUrl_, standinAnonKey_, password(QStringLiteral("owner")));
        return run(owner->from(table).select().get());
    } catch (const std::exception &e) {
        ADD_FAILURE() << "reading " << table.toStdString() << " failed: " << e.what();
    }
    return {};
}

bool Journey::stopStandin()
{
    if (options_.standinOf || standin_.state() == QProcess::NotRunning)
        return false;
    standin_.kill();
    return standin_.waitForFinished(5000);
}

bool Journey::startStandin()
{
    if (options_.standinOf || standin_.state() != QProcess::NotRunning)
        return false;
    // the same port, so the application's address still holds
    const QString port = standinUrl_.section(QLatin1Char(':'), -1);
    const bool up = within(kStartLimitMs, [&] {
        if (launchStandin(port))
            return true;
        standin_.kill(); // the port not yet free: again a little later
        standin_.waitForFinished(3000);
        return false;
    }, 500);
    if (up)
        failure_.clear();
    return up;
}

int Journey::approvePendingDevices()
{
    int approved = 0;
    try {
        const auto owner = ownerClient(standinUrl_, standinAnonKey_, password(QStringLiteral("owner")));
        const QJsonArray devices = run(owner->from(QStringLiteral("devices")).select().get());
        for (const QJsonValue &v : devices) {
            const QJsonObject device = v.toObject();
            if (!device.value(QStringLiteral("blocked")).toBool()
                || device.value(QStringLiteral("blocked_reason")).toString().trimmed()
                    != DeviceRecord::awaitingApprovalReason)
                continue;
            const QJsonObject params{{QStringLiteral("p_device_row"), device.value(QStringLiteral("id"))}};
            run(owner->rpc(QStringLiteral("approve_clinic_device"), QJsonDocument(params).toJson()));
            ++approved;
        }
    } catch (const std::exception &e) {
        ADD_FAILURE() << "approving the devices failed: " << e.what();
    }
    return approved;
}

bool Journey::deviceLetThrough(const QString &user)
{
    try {
        if (!userIds_.contains(user)) {
            const auto member = memberClient(standinUrl_, standinAnonKey_, user, password(user));
            const auto session = member->auth().currentSession();
            if (!session)
                return false;
            userIds_.insert(user, session->user.id);
        }
        const auto owner = ownerClient(standinUrl_, standinAnonKey_, password(QStringLiteral("owner")));
        for (const QJsonValue &v : run(owner->from(QStringLiteral("devices")).select().get())) {
            const QJsonObject device = v.toObject();
            if (device.value(QStringLiteral("user_id")).toString() == userIds_.value(user)
                && !device.value(QStringLiteral("deleted")).toBool() && !device.value(QStringLiteral("blocked")).toBool()
                && !device.value(QStringLiteral("revoked")).toBool())
                return true;
        }
    } catch (const std::exception &e) {
        ADD_FAILURE() << "reading the devices failed: " << e.what();
    }
    return false;
}

bool Journey::signIn(const QString &user)
{
    if (!started() || !waitForLocation(QStringLiteral("/login")) || !waitFor(QStringLiteral("identifierField")))
        return false;
    if (!fill(QStringLiteral("identifierField"), user) || !fill(QStringLiteral("passwordField"), password(user)))
        return false;
    press(QStringLiteral("Return"));
    const QStringList before{QString(), QStringLiteral("/"), QStringLiteral("/language"), QStringLiteral("/login")};
    QElapsedTimer sinceApproval;
    const bool arrived = within(60000, [&] {
        const QString at = location();
        if (at == QStringLiteral("/device-blocked") && options_.approveDevices) {
            // approved as the owner would, then asked again rather than waiting for the page's own minute
            if (approvePendingDevices() > 0 || !sinceApproval.isValid() || sinceApproval.elapsed() > 3000) {
                sinceApproval.start();
                click(QStringLiteral("tryAgainButton"));
            }
            return false;
        }
        if (before.contains(at) || at == QStringLiteral("/device-blocked"))
            return false;
        // the device's check-in can answer after the first page is shown and still send it to the gate
        return !options_.approveDevices || deviceLetThrough(user);
    }, 250);

    if (!arrived) {
        ADD_FAILURE() << "signed in as " << user.toStdString() << ", still at " << location().toStdString()
                      << "; the identifier field holds \"" << find(QStringLiteral("identifierField")).text.toStdString()
                      << "\"; screen: " << screenshot(testName() + label_ + QStringLiteral("_sign_in")).toStdString();
    }
    return arrived;
}

bool Journey::openPalette()
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        press(QStringLiteral("ctrl+k"));
        if (waitFor(QStringLiteral("paletteQuery"), 4000))
            return true;
    }
    return false;
}

QJsonObject Journey::ask(const QJsonObject &question)
{
    if (!probe_ || probe_->state() != QLocalSocket::ConnectedState)
        return {};
    probe_->write(QJsonDocument(question).toJson(QJsonDocument::Compact) + '\n');
    probe_->flush();
    QElapsedTimer clock;
    clock.start();
    while (!probe_->canReadLine() && clock.elapsed() < 10000)
        if (!probe_->waitForReadyRead(200) && probe_->state() != QLocalSocket::ConnectedState)
            return {};
    return QJsonDocument::fromJson(probe_->readLine()).object();
}

QString Journey::location()
{
    return ask(QJsonObject{{QStringLiteral("op"), QStringLiteral("location")}}).value(QStringLiteral("location")).toString();
}

QStringList Journey::stack()
{
    QStringList out;
    for (const QJsonValue &v :
         ask(QJsonObject{{QStringLiteral("op"), QStringLiteral("location")}}).value(QStringLiteral("stack")).toArray())
        out << v.toString();
    return out;
}

bool Journey::waitForLocation(const QString &location, int timeoutMs)
{
    return within(timeoutMs, [&] { return this->location() == location; });
}

namespace {

JourneyWidget widgetOf(const QJsonObject &o)
{
    JourneyWidget w;
    w.found = true;
    w.objectName = o.value(QStringLiteral("objectName")).toString();
    w.accessibleName = o.value(QStringLiteral("accessibleName")).toString();
    w.className = o.value(QStringLiteral("className")).toString();
    w.text = o.value(QStringLiteral("text")).toString();
    w.visible = o.value(QStringLiteral("visible")).toBool();
    w.enabled = o.value(QStringLiteral("enabled")).toBool();
    w.focused = o.value(QStringLiteral("focused")).toBool();
    w.rightToLeft = o.value(QStringLiteral("rightToLeft")).toBool();
    w.rect = QRect(o.value(QStringLiteral("x")).toInt(), o.value(QStringLiteral("y")).toInt(),
                   o.value(QStringLiteral("width")).toInt(), o.value(QStringLiteral("height")).toInt());
    return w;
}

} // namespace

QList<JourneyWidget> Journey::findAll(const QString &name)
{
    QList<JourneyWidget> out;
    for (const QJsonValue &v :
         ask(QJsonObject{{QStringLiteral("op"), QStringLiteral("find")}, {QStringLiteral("name"), name}})
             .value(QStringLiteral("matches"))
             .toArray())
        out.append(widgetOf(v.toObject()));
    return out;
}

JourneyWidget Journey::find(const QString &name)
{
    const QList<JourneyWidget> matches = findAll(name);
    return matches.isEmpty() ? JourneyWidget{} : matches.first();
}

bool Journey::waitFor(const QString &name, int timeoutMs)
{
    return within(timeoutMs, [&] { return find(name).visible; });
}

bool Journey::waitUntilGone(const QString &name, int timeoutMs)
{
    return within(timeoutMs, [&] { return !find(name).visible; });
}

void Journey::xdo(const QStringList &arguments)
{
    QProcess xdotool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display_);
    xdotool.setProcessEnvironment(env);
    xdotool.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    xdotool.start(QStringLiteral("xdotool"), arguments);
    if (!xdotool.waitForFinished(10000) || xdotool.exitCode() != 0)
        ADD_FAILURE() << "xdotool " << arguments.join(QLatin1Char(' ')).toStdString() << " failed: "
                      << xdotool.readAllStandardError().toStdString();
}

void Journey::focusWindow()
{
    // no window manager runs on the display: the driver gives the window the keyboard itself, and waits until
    // the application takes its window for the active one (input before that lands beside the focus)
    const auto state = [this] { return ask(QJsonObject{{QStringLiteral("op"), QStringLiteral("location")}}); };
    QJsonObject now = state();
    const auto takesInput = [&now] {
        return now.value(QStringLiteral("windowActive")).toBool() || now.value(QStringLiteral("focusInWindow")).toBool();
    };
    if (takesInput())
        return;
    const bool active = within(10000, [&] {
        const QString window = now.value(QStringLiteral("window")).toString();
        if (!window.isEmpty())
            xdo({QStringLiteral("windowfocus"), window});
        pause(100);
        now = state();
        return takesInput();
    }, 200);
    if (!active)
        ADD_FAILURE() << "the application's window did not become active (at "
                      << now.value(QStringLiteral("location")).toString().toStdString() << ", focus "
                      << now.value(QStringLiteral("focus")).toString().toStdString() << ")";
}

std::optional<QPoint> Journey::shownCentre(const QString &name)
{
    focusWindow();
    const JourneyWidget w = find(name);
    if (!w.visible) {
        ADD_FAILURE() << "no widget " << name.toStdString() << " is shown";
        return std::nullopt;
    }
    return w.rect.center();
}

bool Journey::click(const QString &name)
{
    const auto centre = shownCentre(name);
    if (!centre)
        return false;
    xdo({QStringLiteral("mousemove"), QString::number(centre->x()), QString::number(centre->y()), QStringLiteral("click"),
         QStringLiteral("1")});
    pause(150);
    return true;
}

bool Journey::scroll(const QString &name, int notches)
{
    const auto centre = shownCentre(name);
    if (!centre)
        return false;
    // X buttons 5 and 4 are the wheel's notches down and up
    xdo({QStringLiteral("mousemove"), QString::number(centre->x()), QString::number(centre->y()), QStringLiteral("click"),
         QStringLiteral("--repeat"), QString::number(std::abs(notches)), QStringLiteral("--delay"),
         QStringLiteral("30"), notches > 0 ? QStringLiteral("5") : QStringLiteral("4")});
    pause(300);
    return true;
}

bool Journey::clickWithin(const QString &container, const QString &name)
{
    focusWindow();
    const JourneyWidget outer = find(container);
    if (!outer.visible) {
        ADD_FAILURE() << "no widget " << container.toStdString() << " is shown";
        return false;
    }
    for (const JourneyWidget &w : findAll(name)) {
        if (!w.visible || !outer.rect.contains(w.rect))
            continue;
        const QPoint centre = w.rect.center();
        xdo({QStringLiteral("mousemove"), QString::number(centre.x()), QString::number(centre.y()),
             QStringLiteral("click"), QStringLiteral("1")});
        pause(150);
        return true;
    }
    ADD_FAILURE() << "no widget " << name.toStdString() << " is shown inside " << container.toStdString();
    return false;
}

bool Journey::fill(const QString &name, const QString &text)
{
    // a click may land before the field takes clicks (the page still settling): clicked until it has the focus
    const bool focused = within(5000, [&] {
        if (!click(name))
            return false;
        return within(1000, [&] { return find(name).focused; });
    }, 200);
    if (!focused) {
        ADD_FAILURE() << "the field " << name.toStdString() << " did not take the focus";
        return false;
    }
    press(QStringLiteral("ctrl+a"));
    type(text);
    return within(3000, [&] { return find(name).text == text; });
}

void Journey::type(const QString &text)
{
    focusWindow();
    xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
    pause(100);
}

void Journey::press(const QString &keys)
{
    focusWindow();
    xdo({QStringLiteral("key"), keys});
    pause(150);
}

QString Journey::screenshot(const QString &name)
{
    const QString path = buildDir() + QStringLiteral("/test-output/journey_") + name + QStringLiteral(".png");
    QDir().mkpath(QFileInfo(path).absolutePath());
    const bool saved = ask(QJsonObject{{QStringLiteral("op"), QStringLiteral("screenshot")},
                                       {QStringLiteral("path"), path}})
                           .value(QStringLiteral("saved"))
                           .toBool();
    return saved ? path : QString();
}

QString Journey::password(const QString &user) const
{
    return QRegularExpression(QRegularExpression::escape(user) + QStringLiteral(" \\([a-z]+\\): password (\\w+)"))
        .match(standinOutput_)
        .captured(1);
}

QString Journey::recoveryCode(const QString &user) const
{
    return QRegularExpression(QRegularExpression::escape(user)
                              + QStringLiteral(" \\([a-z]+\\): password \\w+, recovery code (\\w+)"))
        .match(standinOutput_)
        .captured(1);
}

QString Journey::standinLog()
{
    standinOutput_ += QString::fromUtf8(standin_.readAllStandardOutput());
    return standinOutput_;
}

QString Journey::demoEmail(const QString &user)
{
    return user + kDemoDomain;
}

std::shared_ptr<SupabaseClient> Journey::anonymousClient()
{
    SupabaseConfig config;
    config.url = standinUrl_;
    config.anonKey = standinAnonKey_;
    config.sessionStorage = std::make_shared<SecureLocalStorage>(std::make_shared<InMemorySecureStorage>());
    return std::make_shared<SupabaseClient>(config);
}

std::shared_ptr<SupabaseClient> Journey::client(const QString &email, const QString &password)
{
    auto signedIn = anonymousClient();
    run(signedIn->auth().signInWithPassword(email, password));
    return signedIn;
}

bool Journey::restartApplication()
{
    if (probe_)
        probe_->abort();
    probe_.reset();
    app_.terminate();
    if (!app_.waitForFinished(10000)) {
        app_.kill();
        app_.waitForFinished(3000);
    }
    appLog();
    appOutput_ += QStringLiteral("\n--- restarted ---\n");
    // the same program, environment and data: QProcess keeps the environment it was given; a socket left
    // behind by a process that died would stop the new probe from listening
    QFile::remove(socketPath_);
    if (!startProcess(app_, appPath_, {}, QStringLiteral("the application")))
        return false;
    probe_ = std::make_unique<QLocalSocket>();
    const bool answered = within(kStartLimitMs, [&] {
        probe_->connectToServer(socketPath_);
        return app_.state() != QProcess::Running || probe_->waitForConnected(200);
    });
    return answered && app_.state() == QProcess::Running
        && within(kStartLimitMs, [&] { return !location().isEmpty(); });
}

QString Journey::appLog()
{
    appOutput_ += QString::fromUtf8(app_.readAll());
    return appOutput_;
}

QString Journey::appLogFile() const
{
    QDirIterator files(root_ + QStringLiteral("/home"), {QStringLiteral("app.log")}, QDir::Files,
                       QDirIterator::Subdirectories);
    if (!files.hasNext())
        return {};
    QFile file(files.next());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void Journey::stopAll()
{
    if (probe_)
        probe_->abort();
    probe_.reset();
    // the application first, asked to close, then whatever it ran on
    if (app_.state() != QProcess::NotRunning) {
        app_.terminate();
        if (!app_.waitForFinished(5000)) {
            app_.kill();
            app_.waitForFinished(3000);
        }
    }
    const QString log = appLog() + appLogFile();
    if (!log.isEmpty())
        writeFile(buildDir() + QStringLiteral("/test-output/journey_") + testName() + label_ + QStringLiteral(".log"),
                  log.toUtf8());
    for (QProcess *process : {&keyring_, &dbus_, &xvfb_, &standin_}) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->kill();
        process->waitForFinished(3000);
    }
}

} // namespace orvik::test
