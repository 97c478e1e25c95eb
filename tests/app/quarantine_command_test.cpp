#include "app/quarantine_command.h"
#include "core/secure/in_memory_secure_storage.h"
#include "data/local/lifecycle/local_data_wipe.h"
#include "support/test_env.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

struct CommandRun {
    int code = -1;
    QByteArray out;
    QByteArray err;
};

CommandRun readBack(const QString &support, const QString &folder, std::shared_ptr<SecureStorage> storage)
{
    QBuffer out, err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    CommandRun r;
    r.code = readQuarantineCommand(support, folder, std::move(storage), out, err);
    r.out = out.data();
    r.err = err.data();
    return r;
}

db::OutboxEntry change(const QString &rowId, std::optional<QString> payload, std::optional<QString> lastError)
{
    db::OutboxEntry e;
    e.remoteTable = QStringLiteral("patients");
    e.rowId = rowId;
    e.operation = QStringLiteral("upsert");
    e.payload = std::move(payload);
    e.createdAt = QDateTime(QDate(2026, 3, 1), QTime(8, 30, 0, 250), QTimeZone::utc());
    e.attempts = 3;
    e.lastError = std::move(lastError);
    return e;
}

class QuarantineCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QDateTime wipe(QDate(2026, 3, 2), QTime(9, 0, 0, 5), QTimeZone::utc());
        QuarantineSeal seal(secure);
        test::run(LocalDataWipe::keepUnsentChanges(
            support,
            {change(QStringLiteral("p1"), QStringLiteral(R"({"id":"p1","clinic_id":"c/1"})"), std::nullopt),
             change(QStringLiteral("p2"), std::nullopt, QStringLiteral("HTTP 409"))},
            QStringLiteral("c/1"), wipe, seal));
        folder = QDir(support).filePath(QStringLiteral("quarantine/c_1"));
    }

    std::shared_ptr<InMemorySecureStorage> secure = std::make_shared<InMemorySecureStorage>();
    QString support = test::testAppSupportDir();
    QString folder;
};

} // namespace

TEST_F(QuarantineCommandTest, PrintsEveryUnsentChangeInItsPlainLineForm)
{
    const auto r = readBack(support, folder, secure);
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.err, QByteArray());
    EXPECT_EQ(
        r.out,
        QByteArray(
            R"({"table":"patients","row_id":"p1","operation":"upsert","payload":"{\"id\":\"p1\",\"clinic_id\":\"c/1\"}",)"
            R"("created_at":"2026-03-01T08:30:00.250Z","attempts":3,"last_error":null,"kept_at":"2026-03-02T09:00:00.005Z"})"
            "\n"
            R"({"table":"patients","row_id":"p2","operation":"upsert","payload":null,)"
            R"("created_at":"2026-03-01T08:30:00.250Z","attempts":3,"last_error":"HTTP 409","kept_at":"2026-03-02T09:00:00.005Z"})"
            "\n"));
}

TEST_F(QuarantineCommandTest, RefusesWhatIsNotAClinicFolderOfTheQuarantine)
{
    const QString outside = QDir(test::testHome()).filePath(QStringLiteral("elsewhere"));
    QDir().mkpath(outside);
    QFile::copy(QDir(folder).filePath(QStringLiteral("outbox.jsonl")),
                QDir(outside).filePath(QStringLiteral("outbox.jsonl")));
    const QString link = QDir(support).filePath(QStringLiteral("quarantine/sneaky"));
    ASSERT_TRUE(QFile::link(outside, link));

    struct Case {
        const char *name;
        QString path;
    };
    const Case cases[] = {
        {"a folder outside the support folder", outside},
        {"the quarantine root itself", QDir(support).filePath(QStringLiteral("quarantine"))},
        {"a climb out of a clinic folder", folder + QStringLiteral("/../../..")},
        {"a link inside the root to a folder outside", link},
        {"a folder that does not exist", QDir(support).filePath(QStringLiteral("quarantine/none"))},
        {"a file of a clinic folder", QDir(folder).filePath(QStringLiteral("outbox.jsonl"))},
    };
    for (const Case &c : cases) {
        const auto r = readBack(support, c.path, secure);
        EXPECT_EQ(r.code, 2) << c.name;
        EXPECT_EQ(r.out, QByteArray()) << c.name;
        EXPECT_FALSE(r.err.isEmpty()) << c.name;
    }
    EXPECT_EQ(readBack(support, QString(), secure).code, 2);
}

TEST_F(QuarantineCommandTest, WithoutTheKeychainEntryTheQuarantineCannotBeOpened)
{
    const auto other = std::make_shared<InMemorySecureStorage>();
    const auto r = readBack(support, folder, other);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, QByteArray());
    EXPECT_TRUE(r.err.contains("quarantine key is not in this device's keychain")) << r.err.toStdString();
    EXPECT_FALSE(other->entries().contains(kQuarantineKeyEntry)) << "reading never mints a key";
}
