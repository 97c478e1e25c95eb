#include "core/errors/app_exception.h"
#include "domain/use_cases/front_desk/reactivation.h"
#include "domain/use_cases/front_desk/reactivation_outreach.h"
#include "domain/use_cases/front_desk/recall_service.h"
#include "domain/use_cases/local_zone.h"
#include "support/test_env.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

QString golden(const QString &name)
{
    QFile f(test::sourcePath(QStringLiteral("domain/use_cases/front_desk/fixtures/") + name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return QString::fromUtf8(f.readAll());
}

// The draft as the sheet would show it before sending.
QString shown(const OutreachDraft &d)
{
    return QStringLiteral("Subject: ") + d.subject + QStringLiteral("\n\n") + d.textAround(d.body) + QLatin1Char('\n');
}

ReactivationCandidate candidate(double unscheduled, double balance, int recall, const QString &name = {})
{
    ReactivationCandidate c;
    c.patientId =
        QStringLiteral("p-") + QString::number(unscheduled) + QString::number(balance) + QString::number(recall);
    c.name = name;
    c.unscheduled = unscheduled;
    c.balance = balance;
    c.recall = recall;
    c.visitValue = 100;
    return c;
}

} // namespace

TEST(RecallService, TheNextRecallKeepsTheDayWithinTheMonthAndTheTimeToTheMinute)
{
    test::LocalZone zone("Asia/Tehran");
    EXPECT_EQ(RecallService::nextRecallDue(QDateTime(QDate(2026, 8, 31), QTime(10, 30, 45)), 6),
              QDateTime(QDate(2027, 2, 28), QTime(10, 30)));
    EXPECT_EQ(RecallService::nextRecallDue(QDateTime(QDate(2027, 8, 31), QTime(10, 30)), 6),
              QDateTime(QDate(2028, 2, 29), QTime(10, 30)));
    EXPECT_EQ(RecallService::nextRecallDue(QDateTime(QDate(2026, 11, 15), QTime(9, 0)), 14),
              QDateTime(QDate(2028, 1, 15), QTime(9, 0)));

    // Friday 5 February 2027
    const QDateTime friday(QDate(2027, 2, 5), QTime(10, 30));
    const struct {
        const char *what;
        QList<int> days;
        QDateTime expected;
    } cases[] = {
        {"Saturday to Wednesday", {6, 7, 1, 2, 3}, QDateTime(QDate(2027, 2, 6), QTime(10, 30))},
        {"an empty list", {}, friday},
        {"only numbers outside 1 to 7", {0, 8, -1}, friday},
        {"Friday itself", {5}, friday},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RecallService::nextRecallDue(QDateTime(QDate(2026, 8, 5), QTime(10, 30)), 6, c.days), c.expected)
            << c.what;

    EXPECT_TRUE(RecallService::isDue(friday, friday));
    EXPECT_FALSE(RecallService::isDue(friday, friday.addMSecs(-1)));
    EXPECT_TRUE(RecallService::isDue(friday, friday.addSecs(1)));
}

TEST(RecallService, MovingToAWorkingDayKeepsTheWallClockAcrossADaylightSavingChange)
{
    test::LocalZone zone("Europe/Berlin");
    // Saturday 27 March 2027; the clocks go forward on Sunday; Monday only
    EXPECT_EQ(RecallService::nextWorkingDay(QDateTime(QDate(2027, 3, 27), QTime(9, 15, 20)), {1}),
              QDateTime(QDate(2027, 3, 29), QTime(9, 15)));
}

TEST(Reactivation, TheScoreCapsTheRecallAtAYearAndRankingKeepsOnlyOpenCandidatesInStableOrder)
{
    ReactivationCandidate overdue = candidate(0, 0, 1000);
    EXPECT_DOUBLE_EQ(overdue.score(), 405);
    EXPECT_DOUBLE_EQ(candidate(0, 0, 1).score(), 41);
    EXPECT_DOUBLE_EQ(candidate(200, 300, 0).score(), 350);

    const QList<ReactivationCandidate> in{
        candidate(0, 0, 0, QStringLiteral("nothing open")),  candidate(0, 100, 0, QStringLiteral("first 50")),
        candidate(300, 0, 0, QStringLiteral("300")),         candidate(50, 0, 0, QStringLiteral("second 50")),
        candidate(0, 0, 10, QStringLiteral("50 by recall")),
    };
    QStringList order;
    for (const ReactivationCandidate &c : rankReactivation(in))
        order << c.name;
    EXPECT_EQ(order, (QStringList{"300", "first 50", "second 50", "50 by recall"}));
}

TEST(Reactivation, TheRecallVisitValueComesFromTheFeesElseTheLowerQuartile)
{
    const QList<double> amounts{0, 250, 50, 900, 300};
    EXPECT_DOUBLE_EQ(recallVisitValueFor(std::nullopt, std::nullopt, amounts), 50);
    EXPECT_DOUBLE_EQ(recallVisitValueFor(std::nullopt, std::nullopt, {0, -20}), 100);
    EXPECT_DOUBLE_EQ(recallVisitValueFor(std::nullopt, std::nullopt, {}), 100);
    EXPECT_DOUBLE_EQ(recallVisitValueFor(std::nullopt, std::nullopt, {10, 20, 30, 40, 50}), 20); // ceil(1.25) = 2
    EXPECT_DOUBLE_EQ(recallVisitValueFor(60.0, 25.0, amounts), 85);
    EXPECT_DOUBLE_EQ(recallVisitValueFor(std::nullopt, 25.0, amounts), 25);
    EXPECT_DOUBLE_EQ(recallVisitValueFor(0.0, 0.0, amounts), 50);
}

TEST(ReactivationOutreach, DraftsAndPromptsMatchTheirGoldenTexts)
{
    EXPECT_EQ(shown(buildReactivationDraft(candidate(400, 0, 30, QStringLiteral(" Sara Karimi ")),
                                           QStringLiteral(" Lotus Dental "), false)),
              golden(QStringLiteral("reactivation_draft_en.txt")));
    EXPECT_EQ(shown(buildReactivationDraft(candidate(0, 80, 30), QStringLiteral("  "), true)),
              golden(QStringLiteral("reactivation_draft_fa.txt")));
    EXPECT_EQ(shown(buildReactivationDraft(candidate(400, 0, 0, QStringLiteral("سارا کریمی")),
                                           QStringLiteral("کلینیک لوتوس"), true)),
              golden(QStringLiteral("reactivation_draft_fa_treatment.txt")));
    const OutreachDraft general = buildReactivationDraft(candidate(0, 80, 0), QString(), false);
    EXPECT_EQ(general.body,
              QStringLiteral("It's been a while since your last visit — we'd love to see you again. "
                             "Get in touch with us to book a visit."));
    EXPECT_EQ(general.greeting, QStringLiteral("Hello,"));
    EXPECT_EQ(general.signOff, QStringLiteral("Your dental clinic"));

    const ReactivationCandidate rich = candidate(1234.5, 678, 0, QStringLiteral("Sara Karimi"));
    const QString en = buildReactivationPrompt(rich, QStringLiteral(" Lotus Dental "), false);
    EXPECT_EQ(en, golden(QStringLiteral("reactivation_prompt_en.txt")));
    EXPECT_EQ(en.count(QLatin1Char('\n')), 14);
    const QString fa = buildReactivationPrompt(candidate(0, 678, 12, QStringLiteral("Sara Karimi")), QString(), true);
    EXPECT_EQ(fa, golden(QStringLiteral("reactivation_prompt_fa.txt")));
    for (const QString &prompt : {en, fa})
        for (const char *secret : {"Sara", "Karimi", "1234", "678", "12 "})
            EXPECT_FALSE(prompt.contains(QString::fromLatin1(secret))) << secret;
}

TEST(ReactivationOutreach, AnAnswerIsReadWithProseAroundItAndOnlyTextValuesCount)
{
    const struct {
        const char *what;
        const char *answer;
        const char *subject;
        const char *body;
        bool complete;
    } cases[] = {
        {"bare JSON", R"({"subject":" Back soon ","body":" Come see us, {name}. "})", "Back soon",
         "Come see us, {name}.", true},
        {"prose around", "Sure! Here it is:\n```json\n{\"subject\":\"Hi\",\"body\":\"We miss you {a}\"}\n``` Enjoy.",
         "Hi", "We miss you {a}", true},
        {"a numeric body", R"({"subject":"Hi","body":42})", "Hi", "", false},
        {"no object", "I cannot help with that.", "", "", false},
        {"an array", R"([{"subject":"Hi","body":"x"}])", "Hi", "x", true},
    };
    for (const auto &c : cases) {
        const OutreachDraft d = parseOutreachDraft(QString::fromUtf8(c.answer));
        EXPECT_EQ(d.subject, QString::fromUtf8(c.subject)) << c.what;
        EXPECT_EQ(d.body, QString::fromUtf8(c.body)) << c.what;
        EXPECT_TRUE(d.greeting.isEmpty() && d.signOff.isEmpty()) << c.what;
        EXPECT_EQ(d.isComplete(), c.complete) << c.what;
    }
}

TEST(ReactivationOutreach, TheNameFillsEveryPlaceholderLiterallyOrTakesItsBlanksAway)
{
    const struct {
        const char *what;
        const char *text;
        const char *name;
        const char *expected;
    } cases[] = {
        {"plain", "Hi {name}, see you {name}!", "Sara", "Hi Sara, see you Sara!"},
        {"blanks and case", "Hi { NAME }.", " Sara ", "Hi Sara."},
        {"Persian", "سلام {نام}", "سارا", "سلام سارا"},
        {"a name with pattern characters", "Dear {name}", "$1 \\0 Jo\\", "Dear $1 \\0 Jo\\"},
        {"no name", "Hi \t{name}, welcome back {Name}", "  ", "Hi, welcome back"},
        {"no name, Persian", "سلام {نام}، خوش\u200Cآمدید", "", "سلام، خوش\u200Cآمدید"},
        {"other braces stay", "{names} {nam}", "", "{names} {nam}"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fillOutreachName(QString::fromUtf8(c.text), QString::fromUtf8(c.name)), QString::fromUtf8(c.expected))
            << c.what;

    OutreachDraft d{QStringLiteral("For {name}"), QStringLiteral("Hello {name}"), QStringLiteral("Hi {name},"),
                    QStringLiteral("Bye")};
    const OutreachDraft named = d.withName(QStringLiteral("Sara"));
    EXPECT_EQ(named.subject, QStringLiteral("For Sara"));
    EXPECT_EQ(named.body, QStringLiteral("Hello Sara"));
    EXPECT_EQ(named.greeting, QStringLiteral("Hi {name},"));
}

TEST(ReactivationOutreach, TheMessageFramesTheBodyAndIsSentOnlyWhenReady)
{
    const OutreachDraft framed{QStringLiteral("S"), QStringLiteral("x"), QStringLiteral(" Hello, "),
                               QStringLiteral("Warm regards,\nLotus ")};
    EXPECT_EQ(framed.textAround(QStringLiteral(" Come back. ")),
              QStringLiteral("Hello,\n\nCome back.\n\nWarm regards,\nLotus"));
    const OutreachDraft bare{QStringLiteral("S"), QStringLiteral("x"), QString(), QStringLiteral("Lotus")};
    EXPECT_EQ(bare.textAround(QStringLiteral("Come back.")), QStringLiteral("Come back.\n\nLotus"));

    const struct {
        const char *what;
        const char *body;
        bool busy;
        bool ready;
        bool subjectNeeded;
        const char *subject;
        bool can;
    } cases[] = {
        {"e-mail with all", "Body", false, true, true, "Subj", true},
        {"e-mail without a subject", "Body", false, true, true, "  ", false},
        {"Telegram without a subject", "Body", false, true, false, "", true},
        {"a blank body", " \n", false, true, false, "", false},
        {"busy", "Body", true, true, false, "", false},
        {"channel not ready", "Body", false, false, false, "", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(
            canSendOutreach(QString::fromUtf8(c.body), c.busy, c.ready, c.subjectNeeded, QString::fromUtf8(c.subject)),
            c.can)
            << c.what;

    EXPECT_TRUE(outreachFailedOffline(true));
    EXPECT_FALSE(outreachFailedOffline(false));
    EXPECT_FALSE(outreachFailedOffline(false, std::make_exception_ptr(StateError(QStringLiteral("broken")))));
}
