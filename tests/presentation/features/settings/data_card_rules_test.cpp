#include "presentation/features/settings/rules/data_card_rules.h"
#include "presentation/features/settings/rules/settings_entries.h"

#include "core/text/text_search.h"
#include "data/services/clinic_data_export.h"
#include "data/services/demo_seed_service.h"
#include "l10n/app_localizations.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

std::shared_ptr<const AppLocalizations> catalogue(const char *language)
{
    return lookupAppLocalizations(QLocale(QString::fromLatin1(language)));
}

DemoPlannedVisit visitOn(const QString &chair)
{
    // Monday 2 February 2026 (13 Bahman 1404), ten in the morning on this machine's clock
    const QDateTime start(QDate(2026, 2, 2), QTime(10, 0), Qt::LocalTime);
    return DemoPlannedVisit{chair, start, start.addSecs(45 * 60)};
}

ExportSyncState syncState(bool synced, int unsent, int parked = 0)
{
    ExportSyncState s;
    if (synced)
        s.lastSyncedAt = QDateTime(QDate(2026, 2, 2), QTime(9, 0), Qt::UTC);
    s.unsyncedChanges = unsent;
    s.parkedChanges = parked;
    return s;
}

} // namespace

TEST(DataCardRules, TheDemoConfirmationNamesTheDayTheTimeAndTheChair)
{
    EXPECT_EQ(demoVisitTime(QDateTime(QDate(2026, 2, 2), QTime(9, 5), Qt::LocalTime)), QStringLiteral("09:05"));
    EXPECT_EQ(demoConfirmationText(*catalogue("en"), visitOn(QStringLiteral("Op 1"))),
              QStringLiteral("\u2068Pelusan Quorin\u2069 joins your real patient list with a visit booked for Monday, "
                             "February 2, 2026 at 10:00 in \u2068Op 1\u2069, sample charges and payments, insurance "
                             "claims and reminders. She shows on the schedule, the home and the reports until you take "
                             "her out with \u201CRemove demo patient\u201D."));
    EXPECT_EQ(demoConfirmationText(*catalogue("fa"), visitOn(QStringLiteral("Op 1"))),
              QStringLiteral("\u2068Pelusan Quorin\u2069 با یک نوبت در دوشنبه ۱۳ بهمن ۱۴۰۴ ساعت ۱۰:۰۰ روی "
                             "\u2068Op ۱\u2069، چند هزینه و پرداخت نمونه، مطالبهٔ بیمه و یادآور به فهرست واقعی بیماران "
                             "شما اضافه می\u200Cشود و تا وقتی با «حذف بیمار نمونه» پاکش نکنید، در برنامهٔ "
                             "نوبت\u200Cها، صفحهٔ خانه و گزارش\u200Cها دیده می\u200Cشود."));
    // a chair in Persian letters keeps its own direction too
    EXPECT_TRUE(demoConfirmationText(*catalogue("fa"), visitOn(QStringLiteral("یونیت 2")))
                    .contains(QStringLiteral("روی \u2068یونیت ۲\u2069،")));
}

TEST(DataCardRules, TheSampleButtonFollowsTheCount)
{
    struct Case {
        const char *language;
        int count;
        const char *label;
    };
    const Case cases[] = {
        {"en", -1, "No sample data"},
        {"en", 0, "No sample data"},
        {"en", 1, "Remove 1 sample entry"},
        {"en", 12, "Remove 12 sample entries"},
        {"en", 1250, "Remove 1,250 sample entries"},
        {"fa", 0, "دادهٔ نمونه\u200Cای وجود ندارد"},
        {"fa", 1, "حذف ۱ ردیف نمونه"},
        {"fa", 12, "حذف ۱۲ ردیف نمونه"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sampleButtonLabel(*catalogue(c.language), c.count), QString::fromUtf8(c.label))
            << c.language << " " << c.count;
    EXPECT_EQ(catalogue("en")->sampleRemoved(1), QStringLiteral("Removed 1 sample entry"));
    EXPECT_EQ(catalogue("fa")->sampleRemoved(12), QStringLiteral("۱۲ ردیف نمونه حذف شد"));
}

TEST(DataCardRules, TheStaleCopyQuestionHasTheLinesThatApply)
{
    const QString notSynced = QStringLiteral("This device hasn't completed a sync since the app opened \u2014 the file "
                                             "may miss changes made on your other devices.");
    const QString three = QStringLiteral("3 changes made on this device haven't reached the server yet \u2014 they are "
                                         "in the file, but not on your other devices.");
    const QString one = QStringLiteral("1 change made on this device hasn't reached the server yet \u2014 it is in the "
                                       "file, but not on your other devices.");
    const auto en = catalogue("en");
    EXPECT_EQ(staleCopyLines(*en, syncState(true, 0)), QStringList());
    EXPECT_EQ(staleCopyLines(*en, syncState(false, 0)), QStringList{notSynced});
    EXPECT_EQ(staleCopyLines(*en, syncState(true, 3)), QStringList{three});
    EXPECT_EQ(staleCopyLines(*en, syncState(true, 1, 2)), QStringList{three}); // parked ones count too
    EXPECT_EQ(staleCopyLines(*en, syncState(true, 0, 1)), QStringList{one});
    EXPECT_EQ(staleCopyLines(*en, syncState(false, 1)), (QStringList{notSynced, one}));
    EXPECT_EQ(staleCopyLines(*catalogue("fa"), syncState(true, 3)),
              QStringList{QStringLiteral("۳ تغییرِ این دستگاه هنوز به سرور نرسیده است؛ در فایل هست، اما روی "
                                         "دستگاه\u200Cهای دیگر نیست.")});
}

TEST(DataCardRules, TheDeletionWordIsTrimmedAndCaseBlindInEnglishOnlyHazfInPersian)
{
    struct Case {
        const char *language;
        const char *typed;
        bool matches;
    };
    const Case cases[] = {
        {"en", "DELETE", true},   {"en", "delete", true},  {"en", "  Delete ", true}, {"en", "delet", false},
        {"en", "de lete", false}, {"en", "حذف", false},    {"en", "", false},         {"fa", "حذف", true},
        {"fa", " حذف ", true},    {"fa", "delete", false}, {"fa", "DELETE", false},   {"fa", "حذ", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(deletionWordMatches(*catalogue(c.language), QString::fromUtf8(c.typed)), c.matches)
            << c.language << " '" << c.typed << "'";
}

TEST(DataCardRules, WhoSeesWhichCardAndWhatTheSearchFinds)
{
    const auto has = [](const QList<SettingsEntry> &entries, HandMadeEntry which) {
        for (const SettingsEntry &e : entries)
            if (e.handMade == which)
                return true;
        return false;
    };
    const auto en = catalogue("en");
    SettingsEntryFacts nobody;
    for (HandMadeEntry which : {HandMadeEntry::demoPatient, HandMadeEntry::sampleData, HandMadeEntry::exportData,
                                HandMadeEntry::accountDeletion})
        EXPECT_FALSE(has(settingsEntries(*en, nobody), which));
    EXPECT_TRUE(has(settingsEntries(*en, nobody), HandMadeEntry::about));

    SettingsEntryFacts admin;
    admin.clinicAdmin = true;
    const auto adminEntries = settingsEntries(*en, admin);
    EXPECT_TRUE(has(adminEntries, HandMadeEntry::demoPatient));
    EXPECT_TRUE(has(adminEntries, HandMadeEntry::exportData));
    EXPECT_FALSE(has(adminEntries, HandMadeEntry::sampleData)); // needs the settings right as well
    EXPECT_FALSE(has(adminEntries, HandMadeEntry::accountDeletion));

    SettingsEntryFacts owner = admin;
    owner.canWriteSettings = true;
    owner.canDeleteAccount = true;
    const auto fa = catalogue("fa");
    const auto ownerEntries = settingsEntries(*fa, owner);
    // the data cards stand in order just before About, all in the data and account section
    QList<HandMadeEntry> tail;
    for (const SettingsEntry &e : ownerEntries)
        if (e.section == SettingSection::dataAndAccount && e.handMade)
            tail << *e.handMade;
    EXPECT_EQ(tail.mid(tail.size() - 5),
              (QList<HandMadeEntry>{HandMadeEntry::demoPatient, HandMadeEntry::sampleData, HandMadeEntry::exportData,
                                    HandMadeEntry::accountDeletion, HandMadeEntry::about}));

    // in Persian, "backup" finds the export card and nothing else; "demo" the demo card
    const auto found = [&](const QString &query) {
        QList<HandMadeEntry> shown;
        for (const SettingsEntry &e : ownerEntries)
            if (entryShown(e, std::nullopt, normalizeSearchText(query)) && e.handMade)
                shown << *e.handMade;
        return shown;
    };
    EXPECT_EQ(found(QStringLiteral("backup")), QList<HandMadeEntry>{HandMadeEntry::exportData});
    EXPECT_EQ(found(QStringLiteral("demo")), QList<HandMadeEntry>{HandMadeEntry::demoPatient});
    EXPECT_EQ(found(QStringLiteral("Pelusan Quorin")), QList<HandMadeEntry>{HandMadeEntry::demoPatient});
    EXPECT_TRUE(found(QStringLiteral("حذف حساب")).contains(HandMadeEntry::accountDeletion));
    EXPECT_TRUE(found(QStringLiteral("داده‌های نمونه")).contains(HandMadeEntry::sampleData));
}
