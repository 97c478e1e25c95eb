#pragma once

// The real-window journey driver: the stand-in, an X server of its own (Xvfb), a private D-Bus session with a
// secret service, and the application (orvik_journey_app: its own main with a probe that answers questions)
// on that display. Clicks and keys go through the X server (xdotool), as a user's would; widgets are found by
// object name or accessible name through the probe. Everything it started stops with it, also when the test
// fails or the test program dies. See docs/ARCHITECTURE.md, Test harness.

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QLocalSocket;

namespace orvik {
class SupabaseClient;
}

namespace orvik::test {

class Journey;

struct JourneyOptions {
    // The language the application starts in (its stored choice); empty: the language page shows first.
    QString language = QStringLiteral("en");
    // Through the stand-in before the application starts: the clinic's settings row with the setup wizard done
    // (the demo clinic has none, so the owner meets the wizard).
    bool finishedSetup = false;
    // Every device that checks in waiting for approval is approved (as the owner would) while signIn waits
    // (the demo clinic approves none but the owner's, so the others meet the device gate).
    bool approveDevices = false;
    // finishedSetup and approveDevices: what a journey needs to reach the navigation shell as any demo user.
    static JourneyOptions shell()
    {
        JourneyOptions o;
        o.finishedSetup = true;
        o.approveDevices = true;
        return o;
    }
    QSize screen{1280, 800};
    // Another journey whose stand-in this one uses: a second application instance (its own display, bus,
    // keyring, data and device) against one server. The other journey's seeding stands; this one seeds nothing.
    Journey *standinOf = nullptr;
    // The machine the application believes it runs on (its /etc/machine-id, in a mount namespace of its own):
    // two instances on one host are then two machines to the clinic. Empty: the host's.
    QByteArray machineId;
};

// A widget as the probe saw it; found is false when no widget had the name.
struct JourneyWidget {
    bool found = false;
    QString objectName;
    QString accessibleName;
    QString className;
    QString text;
    bool visible = false;
    bool enabled = false;
    bool focused = false;
    bool rightToLeft = false; // the widget's layout direction
    QRect rect; // on the screen
};

class Journey {
public:
    explicit Journey(JourneyOptions options = {});
    ~Journey();
    Journey(const Journey &) = delete;
    Journey &operator=(const Journey &) = delete;

    // False (with the reason in failure()) when something did not start; the test should stop then.
    bool started() const { return failure_.isEmpty(); }
    QString failure() const { return failure_; }

    // Signs in at the login page as a demo user ("owner", "dentist", "reception", "lab") with the password the
    // stand-in printed, and waits until the application has left the sign-in pages (and, with approveDevices,
    // the device gate). False when it did not get there.
    bool signIn(const QString &user);

    // The router's location ("" before the application's window is up) and its stack, bottom to top.
    QString location();
    QStringList stack();
    bool waitForLocation(const QString &location, int timeoutMs = 20000);

    // The first widget shown (else any) whose object name or accessible name is `name`.
    JourneyWidget find(const QString &name);
    // Every widget with that name, shown ones first, each in the order the probe met them.
    QList<JourneyWidget> findAll(const QString &name);
    bool waitFor(const QString &name, int timeoutMs = 10000);
    bool waitUntilGone(const QString &name, int timeoutMs = 10000);
    // Moves the pointer to the middle of the shown widget and clicks it; false when none is shown.
    bool click(const QString &name);
    // Turns the mouse wheel over the middle of the shown widget: notches > 0 down, < 0 up.
    bool scroll(const QString &name, int notches);
    // Clicks the shown widget named `name` that lies inside the shown widget named `container`.
    bool clickWithin(const QString &container, const QString &name);
    // Clicks the field until it has the focus, replaces its text and waits until it holds the text.
    bool fill(const QString &name, const QString &text);
    // Types into the focused widget / presses keys in xdotool's names ("ctrl+k", "Escape", "alt+Left", "Return").
    void type(const QString &text);
    void press(const QString &keys);
    // The screen as shown, saved as build/test-output/journey_<name>.png; returns the path (empty on failure).
    QString screenshot(const QString &name);

    // The demo clinic's settings row on the stand-in, read as the owner; empty when it has none (or on failure).
    QJsonObject clinicSettingsRow();

    // The demo clinic's rows of a table on the stand-in, read as the owner (empty on failure).
    QJsonArray serverRows(const QString &table);
    // Stops the stand-in, as a lost server would be, and starts it again on the same port and data.
    bool stopStandin();
    bool startStandin();

    // Ctrl+K as a user presses it, again when the command palette did not come up; whether it is open.
    bool openPalette();

    // The demo user's password as the stand-in printed it.
    QString password(const QString &user) const;
    // The demo user's recovery code as the stand-in printed it.
    QString recoveryCode(const QString &user) const;
    // What the stand-in printed so far (its accounts, the codes it mailed, ...).
    QString standinLog();
    // A second client of the stand-in signed in with the e-mail address and password (a demo user's address is
    // its name and the demo domain: demoEmail), as another device would be; throws when the sign-in fails.
    std::shared_ptr<SupabaseClient> client(const QString &email, const QString &password);
    // A client that is not signed in (sign-up, e-mail codes).
    std::shared_ptr<SupabaseClient> anonymousClient();
    static QString demoEmail(const QString &user);
    // Stops the application and starts it again on the same data and stored preferences; false when it did not
    // come up again.
    bool restartApplication();
    // What the application printed so far (written beside the screenshots when the driver stops).
    QString appLog();
    // What the application wrote to its own log file so far (the application logger's app.log).
    QString appLogFile() const;

private:
    bool startAll();
    bool launchStandin(const QString &port);
    bool startProcess(QProcess &process, const QString &program, const QStringList &arguments, const QString &what);
    bool seedFinishedSetup();
    int approvePendingDevices();
    // Whether the stand-in holds a live device of this user that the gate lets through.
    bool deviceLetThrough(const QString &user);
    QJsonObject ask(const QJsonObject &question);
    // The middle of the shown widget on the screen (the window raised first); none, with a failure, when none is.
    std::optional<QPoint> shownCentre(const QString &name);
    void xdo(const QStringList &arguments);
    void focusWindow();
    void stopAll();

    JourneyOptions options_;
    QString failure_;
    QString label_; // "" for the first instance of a test, "_2", "_3"… for those beside it
    int companions_ = 0;
    QString envFile_;
    QString root_; // the journey's folder: data, keyring, the application beside its .env
    QString display_;
    QString bus_;
    QString standinUrl_;
    QString standinAnonKey_;
    QString standinOutput_;
    QString appOutput_;
    QHash<QString, QString> userIds_; // demo user name → its id at the stand-in
    QString socketPath_;
    QString appPath_; // for a restart
    QProcess xvfb_;
    QProcess dbus_;
    QProcess keyring_;
    QProcess standin_;
    QProcess app_;
    std::unique_ptr<QLocalSocket> probe_;
};

} // namespace orvik::test
