#include "core/logging/app_logger.h"
#include "core/logging/email_pattern.h"
#include "core/logging/app_support_dir.h"
#include "core/errors/app_exception.h"
#include "support/test_env.h"

#include <QFile>
#include <QDir>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

QString logPath()
{
    return platformAppSupportDir() + QStringLiteral("/orvik_logs/app.log");
}

QString readLog()
{
    QFile f(logPath());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// Strips the time stamp of an entry.
QString body(const QString &entry)
{
    const int space = entry.indexOf(QLatin1Char(' '));
    return entry.mid(space + 1);
}

} // namespace

TEST(AppLogger, InitWritesBannerOnceAndEntriesInTheirFormat)
{
    AppLogger::init();
    AppLogger::init();
    AppLogger::info(QStringLiteral("Init"), QStringLiteral("Environment loaded"));
    AppLogger::warning(QStringLiteral("Sync"), QStringLiteral("slow"));
    AppLogger::lifecycle(QStringLiteral("App starting..."));

    ASSERT_TRUE(AppLogger::logFilePath().has_value());
    EXPECT_EQ(*AppLogger::logFilePath(), logPath());
    const QStringList lines = readLog().split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines[0], QString());
    const QRegularExpression banner(
        QStringLiteral("^========== SESSION START \\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3} "
                       "\\(debug=(true|false), platform=(windows|linux|macos)\\) ==========$"));
    EXPECT_TRUE(banner.match(lines[1]).hasMatch()) << lines[1].toStdString();
    EXPECT_EQ(readLog().count(QStringLiteral("SESSION START")), 1);

    const QRegularExpression stamp(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}(\\d{3})? "));
    EXPECT_TRUE(stamp.match(lines[2]).hasMatch()) << lines[2].toStdString();
    EXPECT_EQ(body(lines[2]), QStringLiteral("[ORVIK/Init] \u2139\uFE0F  Environment loaded"));
    EXPECT_EQ(body(lines[3]), QStringLiteral("[ORVIK/Sync] \u26A0\uFE0F  slow"));
    EXPECT_EQ(body(lines[4]), QStringLiteral("[ORVIK] \U0001F504 App starting..."));
    EXPECT_EQ(AppLogger::recentLines().size(), 3);
}

TEST(AppLogger, EntriesBeforeInitReachTheRingOnly)
{
    AppLogger::info(QStringLiteral("Early"), QStringLiteral("before init"));
    EXPECT_FALSE(AppLogger::logFilePath().has_value());
    EXPECT_EQ(AppLogger::recentLines().size(), 1);
    AppLogger::init();
    EXPECT_FALSE(readLog().contains(QStringLiteral("before init")));
}

TEST(AppLogger, RingKeepsTheLast3000Entries)
{
    for (int i = 0; i <= AppLogger::kRingCapacity; ++i)
        AppLogger::info(QStringLiteral("T"), QString::number(i));
    const auto lines = AppLogger::recentLines();
    ASSERT_EQ(lines.size(), AppLogger::kRingCapacity);
    EXPECT_TRUE(lines.first().endsWith(QStringLiteral(" 1")));
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral(" 3000")));
}

TEST(AppLogger, RotatesOnlyAFileLargerThanFiveMiB)
{
    struct Case {
        qint64 size;
        bool deleted;
    };
    for (const Case c : {Case{5242880, false}, Case{5242881, true}}) {
        AppLogger::resetForTests();
        QDir().mkpath(platformAppSupportDir() + QStringLiteral("/orvik_logs"));
        {
            QFile f(logPath());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(QByteArray(c.size, 'x'));
        }
        AppLogger::init();
        const qint64 after = QFileInfo(logPath()).size();
        if (c.deleted) {
            EXPECT_LT(after, 1000) << c.size;
            EXPECT_TRUE(readLog().startsWith(QStringLiteral("\n========== SESSION START")));
        } else {
            EXPECT_GT(after, c.size) << c.size;
        }
    }
}

TEST(AppLogger, ErrorBlockRows)
{
    const QString border = QString(46, QChar(0x2550));
    // no error object, no stack trace: four rows
    EXPECT_EQ(AppLogger::errorBlock(QStringLiteral("DB"), QStringLiteral("open failed"), std::nullopt, std::nullopt),
              QStringLiteral("╔") + border + QStringLiteral("\n║ ❌ ERROR [ORVIK/DB]\n║ open failed\n╚") + border);

    const QString stack = QStringLiteral("#0 main\n\n   \n  #1   indented\n");
    const QString block =
        AppLogger::errorBlock(QStringLiteral("DB"), QStringLiteral("m"),
                              LoggedError{QStringLiteral("StateError"), QStringLiteral("Bad state: x")}, stack);
    const QStringList rows = block.split(QLatin1Char('\n'));
    ASSERT_EQ(rows.size(), 9);
    EXPECT_EQ(rows[3], QStringLiteral("║ Type: StateError"));
    EXPECT_EQ(rows[4], QStringLiteral("║ Details: Bad state: x"));
    EXPECT_EQ(rows[5], QStringLiteral("║ Stack trace:"));
    EXPECT_EQ(rows[6], QStringLiteral("║   #0 main"));
    EXPECT_EQ(rows[7], QStringLiteral("║     #1   indented"));
    EXPECT_EQ(rows[8], QStringLiteral("╚") + border);
}

TEST(AppLogger, ErrorWithExceptionNamesItsTypeAndStoresOneEntry)
{
    AppLogger::init();
    AppLogger::error(QStringLiteral("Init"), QStringLiteral("failed"), StateError(QStringLiteral("boom")));
    const auto lines = AppLogger::recentLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("║ Type: orvik::StateError")));
    EXPECT_TRUE(lines[0].contains(QStringLiteral("║ Details: Bad state: boom")));
    EXPECT_TRUE(readLog().contains(QStringLiteral("║ ❌ ERROR [ORVIK/Init]")));
}

TEST(AppLogger, RedactsEmailsAndSecrets)
{
    struct Case {
        const char *in;
        const char *out;
    };
    const Case cases[] = {
        {"sign-in for ali.rezaei@clinic.ir", "sign-in for al***@clinic.ir"},
        {"a@b.co wrote", "a***@b.co wrote"},
        {"user@localhost stays", "user@localhost stays"},
        {"x@y.z stays", "x@y.z stays"},
        {"Authorization: Bearer abc.DEF-123_xyz", "Authorization: Bearer ***"},
        {"jwt eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0.c2lnbmF0dXJl end", "jwt <jwt> end"},
        {"url ?apikey=sk_live_123456&x=1", "url ?apikey=***&x=1"},
        {R"({"access_token":"abc123","user":"u"})", R"({"access_token":"***","user":"u"})"},
        {"key x'0123456789abcdef0123456789abcdef'", "key <key>"},
        {"minted Zm9vYmFyYmF6cXV4UXV1eDEyMzQ1Njc4OTBhYmNkZWZnaGlq= ok", "minted <secret> ok"},
        {"path /home/clinic/.local/share/Halvaro/Orvik/orvik_logs/app.log",
         "path /home/clinic/.local/share/Halvaro/Orvik/orvik_logs/app.log"},
        {"id 3f2b8c1e-7a4d-4e2b-9c1a-5d6e7f8a9b0c", "id 3f2b8c1e-7a4d-4e2b-9c1a-5d6e7f8a9b0c"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AppLogger::redact(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;

    AppLogger::info(QStringLiteral("Auth"), QStringLiteral("token Bearer sekret123"));
    EXPECT_FALSE(AppLogger::recentLines().last().contains(QStringLiteral("sekret123")));
}

TEST(AppLogger, HandoffsGetRawTextAndAFailingReportIsSwallowed)
{
    QStringList crumbs;
    int reports = 0;
    AppLogger::setBreadcrumbHandoff([&](const QString &tag, const QString &message, bool warning) {
        crumbs << tag + QLatin1Char('|') + message + QLatin1Char('|')
                + (warning ? QStringLiteral("w") : QStringLiteral("-"));
    });
    AppLogger::setReportHandoff(
        [&](const QString &, const QString &, const std::optional<LoggedError> &, const std::optional<QString> &) {
            ++reports;
            throw std::runtime_error("reporter down");
        });
    AppLogger::info(QStringLiteral("A"), QStringLiteral("mail me@example.com"));
    AppLogger::warning(QStringLiteral("B"), QStringLiteral("w"));
    AppLogger::lifecycle(QStringLiteral("up"));
    AppLogger::error(QStringLiteral("C"), QStringLiteral("e"));
    EXPECT_EQ(crumbs,
              (QStringList{QStringLiteral("A|mail me@example.com|-"), QStringLiteral("B|w|w"),
                           QStringLiteral("lifecycle|up|-")}));
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(AppLogger::recentLines().size(), 4);
}

TEST(AppLogger, ThreadsKeepTheirOwnOrder)
{
    AppLogger::init();
    constexpr int kThreads = 4, kPerThread = 200;
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back(QThread::create([t] {
            for (int i = 0; i < kPerThread; ++i)
                AppLogger::info(QStringLiteral("T%1").arg(t), QString::number(i));
        }));
        threads.back()->start();
    }
    for (auto &th : threads)
        th->wait();
    const QStringList lines = readLog().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    std::vector<int> next(kThreads, 0);
    int entries = 0;
    for (const QString &line : lines) {
        const auto m = QRegularExpression(QStringLiteral("\\[ORVIK/T(\\d)\\] .*  (\\d+)$")).match(line);
        if (!m.hasMatch())
            continue;
        const int t = m.captured(1).toInt();
        EXPECT_EQ(m.captured(2).toInt(), next[t]++);
        ++entries;
    }
    EXPECT_EQ(entries, kThreads * kPerThread);
}

TEST(AppLogger, ASignInNameIsMaskedAsAnEmailAddressIs)
{
    struct Case {
        const char *name;
        QString typed;
        QString logged;
    };
    const std::vector<Case> cases{
        {"a user name keeps its first two characters", QStringLiteral("alice"), QStringLiteral("al***")},
        {"a one-letter name", QStringLiteral("a"), QStringLiteral("a***")},
        {"spaces around the name are not counted", QStringLiteral("  bob "), QStringLiteral("bo***")},
        {"an e-mail keeps its domain", QStringLiteral("alice@clinic.ir"), QStringLiteral("al***@clinic.ir")},
        {"a Persian user name", QStringLiteral("مریم"), QStringLiteral("مر***")},
        {"nothing typed", QString(), QStringLiteral("***")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(maskedSignInName(c.typed), c.logged) << c.name;
}
