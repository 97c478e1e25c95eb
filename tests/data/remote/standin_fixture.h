#pragma once

#include "core/secure/in_memory_secure_storage.h"
#include "core/secure/secure_local_storage.h"
#include "data/datasources/remote/supabase_client.h"
#include "support/test_env.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>

#include <sqlite3.h>

#include <memory>

namespace orvik::test {

// The built stand-in, started on a free loopback port with its data in the test's folder.
class Standin {
public:
    explicit Standin(const QStringList &extraArgs = {})
    {
        const QString bin = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/orvik_backend_standin");
        dataPath_ = testHome() + QStringLiteral("/standin.sqlite");
        envPath_ = testHome() + QStringLiteral("/standin.env");
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start(bin,
                       QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"), dataPath_,
                                   QStringLiteral("--env-out"), envPath_, QStringLiteral("--jwt-secret"),
                                   QStringLiteral("test-signing-key")}
                           + extraArgs);
        if (!waitUntil([this] { return QFile::exists(envPath_); }, 15000))
            ADD_FAILURE() << "stand-in did not start: " << process_.readAll().toStdString();
        QFile env(envPath_);
        env.open(QIODevice::ReadOnly);
        for (const QByteArray &line : env.readAll().split('\n')) {
            if (line.startsWith("SUPABASE_URL_IR="))
                url_ = QString::fromUtf8(line.mid(16));
            if (line.startsWith("SUPABASE_ANON_KEY_IR="))
                anonKey_ = QString::fromUtf8(line.mid(21));
        }
        waitUntil([this] { return process_.canReadLine() || process_.bytesAvailable() > 0; }, 2000);
        waitUntil([] { return false; }, 50);
        output_ = QString::fromUtf8(process_.readAll());
    }
    ~Standin() { stop(); }

    // The server goes away, as when the device loses its connection.
    void stop()
    {
        process_.kill();
        process_.waitForFinished(3000);
    }

    QString url() const { return url_; }
    QString anonKey() const { return anonKey_; }
    QString output() const { return output_; }
    // What the stand-in printed since start (diagnostics).
    QString log() { return output_ + QString::fromUtf8(process_.readAll()); }
    // The demo user's password as printed at start.
    QString demoPassword(const QString &username) const
    {
        const auto m = QRegularExpression(username + QStringLiteral(" \\([a-z]+\\): password (\\w+)")).match(output_);
        return m.captured(1);
    }
    QString demoRecoveryCode(const QString &username) const
    {
        const auto m = QRegularExpression(username + QStringLiteral(" \\([a-z]+\\): password \\w+, recovery code (\\S+)"))
                           .match(output_);
        return m.captured(1);
    }

    // The last code mailed to an address (the stand-in's mailbox table).
    QString lastMailedCode(const QString &email, const QString &column = QStringLiteral("code")) const
    {
        return firstText("SELECT " + column.toUtf8() + " FROM mailbox WHERE email = ? ORDER BY id DESC LIMIT 1", email);
    }
    // The template of the last e-mail recorded to an address, as the text the stand-in received.
    QString lastSentTemplate(const QString &recipient) const
    {
        return firstText("SELECT template FROM sent_messages WHERE recipient = ? ORDER BY created_ms DESC, rowid DESC "
                         "LIMIT 1",
                         recipient);
    }
    // The first column of the first row of a query with one bound text, or the empty text.
    QString firstText(const QByteArray &sql, const QString &bind) const
    {
        sqlite3 *db = nullptr;
        sqlite3_open(dataPath_.toUtf8().constData(), &db);
        sqlite3_busy_timeout(db, 3000);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
        const QByteArray e = bind.toUtf8();
        sqlite3_bind_text(st, 1, e.constData(), e.size(), SQLITE_TRANSIENT);
        QString out;
        if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
            out = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        sqlite3_close(db);
        return out;
    }

    // Runs one statement on the stand-in's data file (a test's way to age or plant server-side rows).
    void exec(const QString &sql, const QStringList &binds = {}) const
    {
        sqlite3 *db = nullptr;
        sqlite3_open(dataPath_.toUtf8().constData(), &db);
        sqlite3_busy_timeout(db, 3000);
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
            ADD_FAILURE() << sqlite3_errmsg(db);
        for (int i = 0; i < binds.size(); ++i) {
            const QByteArray b = binds.at(i).toUtf8();
            sqlite3_bind_text(st, i + 1, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
        }
        if (sqlite3_step(st) != SQLITE_DONE)
            ADD_FAILURE() << sqlite3_errmsg(db);
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    // Plants a REST row as the server keeps it (for tables clients may not write).
    void putRow(const QString &table, const QJsonObject &row, const QString &clinicKey = QStringLiteral("clinic_id")) const
    {
        exec(
            QStringLiteral("INSERT OR REPLACE INTO rest_rows(tbl, id, clinic, updated_us, data) VALUES(?, ?, ?, 1, ?)"),
            {table, row.value(QStringLiteral("id")).toVariant().toString(), row.value(clinicKey).toString(),
             QString::fromUtf8(QJsonDocument(row).toJson(QJsonDocument::Compact))});
    }

    struct Client {
        std::shared_ptr<InMemorySecureStorage> secure = std::make_shared<InMemorySecureStorage>();
        std::shared_ptr<SupabaseClient> client;
    };
    // A client of this stand-in with its own session storage.
    Client client(Clock &clock = Clock::system(), std::shared_ptr<InMemorySecureStorage> secure = nullptr) const
    {
        Client c;
        if (secure)
            c.secure = secure;
        SupabaseConfig config;
        config.url = url_;
        config.anonKey = anonKey_;
        config.sessionStorage = std::make_shared<SecureLocalStorage>(c.secure);
        config.clock = &clock;
        c.client = std::make_shared<SupabaseClient>(config);
        run(c.client->auth().restoreSession());
        return c;
    }

private:
    QProcess process_;
    QString dataPath_;
    QString envPath_;
    QString url_;
    QString anonKey_;
    QString output_;
};

// A peer that accepts connections and never answers: what a hanging endpoint looks like.
class SilentServer {
public:
    SilentServer()
    {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (auto *s = server_.nextPendingConnection())
                sockets_.push_back(s);
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }

private:
    QTcpServer server_;
    std::vector<QTcpSocket *> sockets_;
};

// A patients row with what the backend requires of a new patient (names, created_at) added where it lacks them.
inline QJsonObject withPatientNames(QJsonObject row)
{
    for (const auto &[key, value] : {std::pair{"first_name", "Test"}, std::pair{"last_name", "Patient"},
                                     std::pair{"created_at", "2026-01-01T00:00:00.000Z"}})
        if (!row.contains(QLatin1String(key)))
            row.insert(QLatin1String(key), QLatin1String(value));
    return row;
}

} // namespace orvik::test
