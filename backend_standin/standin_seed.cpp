// The demo clinic a fresh data file starts with.
#include "standin_server.h"

#include <QJsonArray>
#include <QRandomGenerator>
#include <QUuid>

namespace standin {

namespace {
QString demoPassword()
{
    static const QString alphabet = QStringLiteral("abcdefghijkmnpqrstuvwxyz23456789");
    QString out;
    for (int i = 0; i < 10; ++i)
        out += alphabet[QRandomGenerator::system()->bounded(alphabet.size())];
    return out;
}
} // namespace

QStringList StandinServer::seedIfEmpty()
{
    const QVariant stored =
        db_->scalar(QStringLiteral("SELECT value FROM standin_settings WHERE key = 'demo_accounts'"));
    if (!stored.isValid() || stored.isNull()) {
        db_->begin();
        const QString clinicId = QUuid::createUuid().toString(QUuid::WithoutBraces);
        struct Demo {
            const char *username;
            const char *name;
            const char *role;
        };
        const Demo demos[] = {{"owner", "Dr. Sara Rahimi", "owner"},
                              {"dentist", "Dr. Kian Ahmadi", "dentist"},
                              {"reception", "Mina Karimi", "receptionist"},
                              {"lab", "Reza Moradi", "lab"}};
        QJsonArray accounts;
        for (const Demo &d : demos) {
            const QString username = QString::fromLatin1(d.username);
            const QString password = demoPassword();
            const QString recovery = demoPassword().toUpper().left(8);
            const auto user = auth_->createConfirmedUser(username + QStringLiteral("@members.orvik.local"), password,
                                                         username, QString::fromUtf8(d.name));
            functions_->addRecoveryCode(user.id, recovery);
            if (QByteArray(d.role) == "owner") {
                functions_->createClinicRows(clinicId, QStringLiteral("Orvik Demo Clinic"), user.id,
                                             QString::fromUtf8(d.name));
            } else if (QByteArray(d.role) == "dentist") {
                const QString providerId = QUuid::createUuid().toString(QUuid::WithoutBraces);
                rows_->put(QStringLiteral("providers"),
                           QJsonObject{{QStringLiteral("id"), providerId},
                                       {QStringLiteral("clinic_id"), clinicId},
                                       {QStringLiteral("name"), QString::fromUtf8(d.name)},
                                       {QStringLiteral("deleted"), false}});
                functions_->addMember(clinicId, user.id, QStringLiteral("dentist"), false, QString::fromUtf8(d.name),
                                      true, providerId);
            } else {
                functions_->addMember(clinicId, user.id, QString::fromLatin1(d.role), false, QString::fromUtf8(d.name));
            }
            accounts.append(QJsonObject{{QStringLiteral("username"), username},
                                        {QStringLiteral("password"), password},
                                        {QStringLiteral("recovery_code"), recovery},
                                        {QStringLiteral("role"), QString::fromLatin1(d.role)}});
        }
        for (const auto &[key, value] : {std::pair{"crash_reports_enabled", "false"}, std::pair{"sentry_dsn", ""},
                                         std::pair{"crash_sessions_enabled", "false"}})
            rows_->put(QStringLiteral("client_config"),
                       QJsonObject{{QStringLiteral("id"), QString::fromLatin1(key)},
                                   {QStringLiteral("key"), QString::fromLatin1(key)},
                                   {QStringLiteral("value"), QString::fromLatin1(value)}});
        db_->exec(QStringLiteral("INSERT INTO standin_settings(key, value) VALUES('demo_accounts', ?)"),
                  {QString::fromUtf8(QJsonDocument(accounts).toJson(QJsonDocument::Compact))});
        db_->commit();
    }
    QStringList lines;
    const QJsonArray accounts =
        QJsonDocument::fromJson(
            db_->scalar(QStringLiteral("SELECT value FROM standin_settings WHERE key = 'demo_accounts'")).toString().toUtf8())
            .array();
    for (const QJsonValue &v : accounts) {
        const QJsonObject a = v.toObject();
        lines << QStringLiteral("%1 (%2): password %3, recovery code %4")
                     .arg(a.value(QStringLiteral("username")).toString(), a.value(QStringLiteral("role")).toString(),
                          a.value(QStringLiteral("password")).toString(),
                          a.value(QStringLiteral("recovery_code")).toString());
    }
    return lines;
}

} // namespace standin
