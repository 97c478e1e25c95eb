#include "core/utils/csv.h"
#include "domain/use_cases/front_desk/patient_import.h"
#include "domain/use_cases/local_zone.h"
#include "support/test_env.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace orvik;
using F = PatientImportField;

namespace {

// 10 June 2026, noon in Tehran
FakeClock inJune2026()
{
    return FakeClock(QDateTime(QDate(2026, 6, 10), QTime(8, 30), Qt::UTC));
}

} // namespace

TEST(PatientImport, HeadersMapToFields)
{
    struct Case {
        const char *name;
        QStringList headers;
        PatientImportMapping expected;
    };
    const Case cases[] = {
        {"English headers, exact",
         {"First Name", "Last Name", "Date of Birth", "Mobile", "E-mail"},
         {{F::firstName, 0}, {F::lastName, 1}, {F::dateOfBirth, 2}, {F::phone, 3}, {F::email, 4}}},
        {"Persian headers with a blank",
         {"نام", "نام خانوادگی", "تاریخ تولد", "تلفن همراه"},
         {{F::firstName, 0}, {F::lastName, 1}, {F::dateOfBirth, 2}, {F::phone, 3}}},
        {"Persian last name with a zero-width non-joiner",
         {"نام\u200Cخانوادگی", "نام"},
         {{F::firstName, 1}, {F::lastName, 0}}},
        {"Arabic yeh and kaf",
         {"كد ملي", "فاميلي"},
         {{F::nationalId, 0}, {F::lastName, 1}}},
        {"of two phone columns the left one wins",
         {"Mobile", "Phone"},
         {{F::phone, 0}}},
        {"phone and emergency phone both exact",
         {"Emergency phone", "Phone"},
         {{F::emergencyPhone, 0}, {F::phone, 1}}},
        {"containing, in the second pass",
         {"Mobile number", "Middle name", "Notes (allergies)"},
         {{F::phone, 0}, {F::nationalId, 1}, {F::notes, 2}}},
        {"blank and unknown headers stay unmapped",
         {"", "---", "Favourite colour"},
         {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(guessColumnMapping(c.headers), c.expected) << c.name;
}

TEST(PatientImport, DateOrderAndDates)
{
    using O = ImportDateOrder;
    EXPECT_EQ(detectDateOrder({"03/25/1990", "04/30/1985"}), O::monthFirst);
    EXPECT_EQ(detectDateOrder({"25/03/1990"}), O::dayFirst);
    EXPECT_EQ(detectDateOrder({"25/03/1990", "03/25/1990"}), O::dayFirst) << "a tie";
    EXPECT_EQ(detectDateOrder({"1990-03-25", "", "soon"}), O::dayFirst) << "no slash dates";

    test::LocalZone zone("Asia/Tehran");
    const FakeClock clock = inJune2026();
    struct Case {
        const char *cell;
        O order;
        std::optional<QDate> expected;
    };
    const Case cases[] = {
        {"1990-03-25", O::monthFirst, QDate(1990, 3, 25)},
        {"1990/3/25", O::dayFirst, QDate(1990, 3, 25)},
        {" 1990.03.25 ", O::monthFirst, QDate(1990, 3, 25)},
        {"25/03/1990", O::dayFirst, QDate(1990, 3, 25)},
        {"03/25/1990", O::monthFirst, QDate(1990, 3, 25)},
        {"03/25/1990", O::dayFirst, std::nullopt},
        {"1369/01/01", O::dayFirst, QDate(1990, 3, 21)}, // 1 Farvardin 1369
        {"1369/07/31", O::dayFirst, std::nullopt}, // Mehr has 30 days
        {"1403/12/30", O::dayFirst, QDate(2025, 3, 20)}, // Esfand of a leap year
        {"1402/12/30", O::dayFirst, std::nullopt},
        {"31/04/1990", O::dayFirst, std::nullopt},
        {"۲۵/۰۳/۱۳۶۹", O::dayFirst, QDate(1990, 6, 15)}, // 25 Khordad 1369
        {"1/2/26", O::dayFirst, QDate(2026, 2, 1)},
        {"1/2/27", O::dayFirst, QDate(1927, 2, 1)},
        {"1/2/5", O::dayFirst, QDate(2005, 2, 1)},
        {"1750-01-01", O::dayFirst, std::nullopt},
        {"", O::dayFirst, std::nullopt},
        {"25 March 1990", O::dayFirst, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parseImportDate(QString::fromUtf8(c.cell), c.order, clock), c.expected) << c.cell;
}

TEST(PatientImport, PlanOfDraftsWithProblemsAndDuplicates)
{
    test::LocalZone zone("Asia/Tehran");
    const FakeClock clock = inJune2026();
    Patient onFile;
    onFile.id = QStringLiteral("p-on-file");
    onFile.firstName = QStringLiteral("Reza");
    onFile.lastName = QStringLiteral("Karimi");
    onFile.phoneNumber = QStringLiteral("+989125556677");
    const PatientImportMapping mapping{{F::firstName, 0}, {F::lastName, 1}, {F::dateOfBirth, 2}, {F::phone, 3},
                                       {F::email, 4}};
    const QList<QStringList> rows{
        {"", "", "1990-01-01"}, // 2: both names missing
        {"Ali", " ", ""}, // 3
        {"Old", "Timer", "1850-05-05"}, // 4: too old to be true, kept without a date
        {"Next", "Year", "2027-01-05"}, // 5
        {"Bad", "Date", "someday"}, // 6
        {"Sara", "Ahmadi", "1990-03-25"}, // 7
        {" sara ", "AHMADI", "25.03.1990"}, // 8: the row above again
        {"Nima", "Rad"}, // 9: a short row
        {"Nima", "Rad", "", "", ""}, // 10: same names only
        {"Hassan", "Mousavi", "", "0912 555 6677", ""}, // 11: the phone on file
        {"Short", "Phone", "", "555667", ""}, // 12: too few digits to match by phone
        {"Naghmeh", "Rahimi", "", "", " N@x.io "}, // 13
    };
    const PatientImportPlan plan = buildPatientImportPlan(ImportDateOrder::dayFirst, {onFile}, mapping, rows, clock);
    ASSERT_EQ(plan.drafts.size(), rows.size());
    using O = PatientImportOutcome;
    using P = PatientImportProblem;
    struct Expected {
        int row;
        O outcome;
        std::optional<P> problem;
        std::optional<QDate> born;
    };
    const Expected expected[] = {
        {2, O::invalid, P::missingFirstName, std::nullopt},
        {3, O::invalid, P::missingLastName, std::nullopt},
        {4, O::ready, std::nullopt, std::nullopt},
        {5, O::invalid, P::badDate, std::nullopt},
        {6, O::invalid, P::badDate, std::nullopt},
        {7, O::ready, std::nullopt, QDate(1990, 3, 25)},
        {8, O::duplicate, std::nullopt, QDate(1990, 3, 25)},
        {9, O::ready, std::nullopt, std::nullopt},
        {10, O::ready, std::nullopt, std::nullopt},
        {11, O::duplicate, std::nullopt, std::nullopt},
        {12, O::ready, std::nullopt, std::nullopt},
        {13, O::ready, std::nullopt, std::nullopt},
    };
    for (int i = 0; i < plan.drafts.size(); ++i) {
        const PatientImportDraft &d = plan.drafts[i];
        SCOPED_TRACE(d.rowNumber);
        EXPECT_EQ(d.rowNumber, expected[i].row);
        EXPECT_EQ(d.outcome, expected[i].outcome);
        EXPECT_EQ(d.problem, expected[i].problem);
        EXPECT_EQ(d.dateOfBirth, expected[i].born);
    }
    EXPECT_FALSE(plan.drafts[6].duplicateOf) << "a duplicate of an earlier row names no patient";
    ASSERT_TRUE(plan.drafts[9].duplicateOf);
    EXPECT_EQ(plan.drafts[9].duplicateOf->id, QStringLiteral("p-on-file"));
    EXPECT_EQ(plan.drafts[9].phone, QStringLiteral("0912 555 6677"));
    EXPECT_EQ(plan.drafts[11].email, QStringLiteral("N@x.io"));
    EXPECT_EQ(plan.drafts[1].firstName, QStringLiteral("Ali"));
    EXPECT_FALSE(plan.drafts[1].email) << "an invalid draft carries only its names";
    EXPECT_EQ(plan.readyCount(), 6);
    EXPECT_EQ(plan.invalidCount(), 4);
    EXPECT_EQ(plan.duplicateCount(), 2);
    QList<int> ready;
    for (const PatientImportDraft &d : plan.ready())
        ready << d.rowNumber;
    EXPECT_EQ(ready, (QList<int>{4, 7, 9, 10, 12, 13}));
}

TEST(PatientImport, APersianCsvFileBecomesItsPlan)
{
    test::LocalZone zone("Asia/Tehran");
    const FakeClock clock = inJune2026();
    QFile file(test::sourcePath(QStringLiteral("domain/use_cases/front_desk/fixtures/patients_import.csv")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QStringList> table = parseCsv(QString::fromUtf8(file.readAll()));
    ASSERT_EQ(table.size(), 8);
    const PatientImportMapping mapping = guessColumnMapping(table.first());
    EXPECT_EQ(mapping, (PatientImportMapping{{F::firstName, 0}, {F::lastName, 1}, {F::dateOfBirth, 2}, {F::phone, 3},
                                             {F::email, 4}, {F::sex, 5}, {F::nationalId, 6}, {F::notes, 7}}));
    const QList<QStringList> rows = table.mid(1);
    QStringList dates;
    for (const QStringList &r : rows)
        dates << r.value(mapping.value(F::dateOfBirth));
    const ImportDateOrder order = detectDateOrder(dates);
    EXPECT_EQ(order, ImportDateOrder::dayFirst);

    Patient onFile;
    onFile.id = QStringLiteral("p-on-file");
    onFile.firstName = QStringLiteral("Hossein");
    onFile.lastName = QStringLiteral("Mousavi");
    onFile.phoneNumber = QStringLiteral("+98 912 555 6677");
    const PatientImportPlan plan = buildPatientImportPlan(order, {onFile}, mapping, rows, clock);
    ASSERT_EQ(plan.drafts.size(), 7);

    const PatientImportDraft &ali = plan.drafts[0];
    EXPECT_EQ(ali.outcome, PatientImportOutcome::ready);
    EXPECT_EQ(ali.fullName(), QStringLiteral("علی رضایی"));
    EXPECT_EQ(ali.dateOfBirth, QDate(1990, 3, 21));
    EXPECT_EQ(ali.phone, QStringLiteral("09121234567"));
    EXPECT_EQ(ali.email, QStringLiteral("ali@example.com"));
    EXPECT_EQ(ali.sex, QStringLiteral("male"));
    EXPECT_EQ(ali.nationalId, QStringLiteral("0012345678"));
    EXPECT_EQ(ali.notes, QStringLiteral("حساسیت به پنی\u200Cسیلین; فشار خون"));

    const PatientImportDraft &sara = plan.drafts[1];
    EXPECT_EQ(sara.outcome, PatientImportOutcome::ready);
    EXPECT_EQ(sara.dateOfBirth, QDate(1990, 3, 25));
    EXPECT_EQ(sara.sex, QStringLiteral("female"));
    EXPECT_FALSE(sara.email);
    EXPECT_FALSE(sara.nationalId);
    EXPECT_EQ(sara.notes, QStringLiteral("گفت: \"تماس عصر\""));

    EXPECT_EQ(plan.drafts[2].problem, PatientImportProblem::missingFirstName);
    EXPECT_EQ(plan.drafts[3].problem, PatientImportProblem::missingLastName);
    EXPECT_EQ(plan.drafts[4].outcome, PatientImportOutcome::duplicate) << "Ali again, in Arabic letters";
    EXPECT_FALSE(plan.drafts[4].duplicateOf);
    EXPECT_EQ(plan.drafts[5].problem, PatientImportProblem::badDate);
    EXPECT_EQ(plan.drafts[6].outcome, PatientImportOutcome::duplicate);
    EXPECT_EQ(plan.drafts[6].firstName, QStringLiteral("حسن"));
    ASSERT_TRUE(plan.drafts[6].duplicateOf);
    EXPECT_EQ(plan.drafts[6].duplicateOf->id, QStringLiteral("p-on-file"));
    EXPECT_EQ(plan.readyCount(), 2);
    EXPECT_EQ(plan.invalidCount(), 3);
    EXPECT_EQ(plan.duplicateCount(), 2);
}
