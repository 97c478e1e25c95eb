#include "domain/use_cases/front_desk/patient_dedup.h"
#include "domain/use_cases/front_desk/patient_order.h"
#include "domain/use_cases/front_desk/patient_search.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

Patient patient(const QString &first, const QString &last, const QString &phone = {}, const QString &nationalId = {})
{
    Patient p;
    p.id = first + QLatin1Char('-') + last;
    p.firstName = first;
    p.lastName = last;
    if (!phone.isEmpty())
        p.phoneNumber = phone;
    if (!nationalId.isEmpty())
        p.nationalId = nationalId;
    return p;
}

} // namespace

TEST(PatientSearch, MatchesNamesPhonesAndIds)
{
    Patient ali = patient(QStringLiteral("Ali"), QStringLiteral("Karimi"), QStringLiteral("+989123456789"),
                          QStringLiteral("0012345678"));
    Patient yeh = patient(QStringLiteral("مهدی"), QStringLiteral("رضایی"), QStringLiteral("09121112233"));
    Patient zwnj = patient(QStringLiteral("سارا"), QStringLiteral("می\u200Cرزایی"));
    Patient khalil = patient(QStringLiteral("Khalil"), QStringLiteral("Sadeghi"), QStringLiteral("09350000012"));
    Patient twelve = patient(QStringLiteral("Room12"), QStringLiteral("Test"));
    Patient spaced = patient(QStringLiteral("Nasrin"), QStringLiteral("Amini"), QStringLiteral("+98 912 345 6789"));
    struct Case {
        const char *name;
        const Patient *who;
        QString query;
        bool expected;
    };
    const Case cases[] = {
        {"empty query", &ali, QString(), true},
        {"blank query", &ali, QStringLiteral("   "), true},
        {"punctuation only", &ali, QStringLiteral("..."), true},
        {"inside a name", &khalil, QStringLiteral("ali"), true},
        {"every term must hold", &ali, QStringLiteral("ali sadeghi"), false},
        {"Arabic yeh finds Persian yeh", &yeh, QStringLiteral("مهدي"), true},
        {"a joiner in the query", &zwnj, QStringLiteral("می\u200Cرز"), true},
        {"no joiner in the query", &zwnj, QStringLiteral("میرز"), true},
        {"seven national digits with a blank find +98", &ali, QStringLiteral("0912 3456"), true},
        {"the first seven national digits find a spaced +98 number", &spaced, QStringLiteral("0912 345"), true},
        {"Persian digits in a name query", &twelve, QStringLiteral("room۱۲"), true},
        {"Persian digits", &ali, QStringLiteral("۰۹۱۲۳۴۵"), true},
        {"+98 form finds the national form", &yeh, QStringLiteral("+989121112233"), true},
        {"0098 form finds the national form", &yeh, QStringLiteral("00989121112233"), true},
        {"another number", &yeh, QStringLiteral("0912999"), false},
        {"national id digits", &ali, QStringLiteral("12345678"), true},
        {"two digits are a term: no name has them", &ali, QStringLiteral("12"), false},
        {"two digits are a term: a name has them", &twelve, QStringLiteral("12"), true},
        {"ali and the last four phone digits", &ali, QStringLiteral("ali 6789"), true},
        {"ali and the last two phone digits", &ali, QStringLiteral("ali 89"), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PatientSearch::matches(*c.who, c.query), c.expected) << c.name;

    // The roster's keyed form answers as the patient does, and filter keeps the order given.
    const QList<Patient> all{khalil, ali, yeh};
    const QList<KeyedPatient> keyed{PatientSearch::keyed(khalil), PatientSearch::keyed(ali), PatientSearch::keyed(yeh)};
    QStringList found;
    for (const Patient &p : PatientSearch::filter(keyed, QStringLiteral("ali")))
        found << p.id;
    EXPECT_EQ(found, (QStringList{QStringLiteral("Khalil-Sadeghi"), QStringLiteral("Ali-Karimi")}));
    EXPECT_EQ(PatientSearch::filter(all, QStringLiteral("ali")).size(), 2);
}

TEST(PatientDedup, LikelyMatches)
{
    const QDateTime born(QDate(1990, 5, 4), QTime(0, 0));
    Patient existing = patient(QStringLiteral("Ali"), QStringLiteral("Rezaei"), QStringLiteral("09121234567"),
                               QStringLiteral("0012345678"));
    existing.id = QStringLiteral("p1");
    existing.email = QStringLiteral("Ali@Example.com");
    Patient yeh = patient(QStringLiteral("مهدی"), QStringLiteral("رضایی"));
    Patient sameIdDigits = patient(QStringLiteral("X"), QStringLiteral("Y"), {}, QStringLiteral("1111111111"));
    Patient bornThen = patient(QStringLiteral("مهدی"), QStringLiteral("رضایی"));
    bornThen.dateOfBirth = QDateTime(QDate(1990, 5, 4), QTime(15, 30));

    auto candidate = [](const QString &first, const QString &last) {
        DedupCandidate c;
        c.firstName = first;
        c.lastName = last;
        return c;
    };
    struct Case {
        const char *name;
        Patient existing;
        DedupCandidate candidate;
        bool expected;
    };
    std::vector<Case> cases;
    {
        DedupCandidate c = candidate(QStringLiteral("Someone"), QStringLiteral("Else"));
        c.nationalId = QStringLiteral("001-234-5678");
        cases.push_back({"same national id", existing, c, true});
        DedupCandidate equal = candidate(QStringLiteral("X"), QStringLiteral("Z"));
        equal.nationalId = QStringLiteral("1111111111");
        cases.push_back({"ten equal digits are no id", sameIdDigits, equal, false});
        DedupCandidate shortId = candidate(QStringLiteral("X"), QStringLiteral("Z"));
        shortId.nationalId = QStringLiteral("1234567");
        Patient shortHolder = patient(QStringLiteral("X"), QStringLiteral("W"), {}, QStringLiteral("1234567"));
        cases.push_back({"seven digits are no id", shortHolder, shortId, false});
    }
    {
        DedupCandidate phone = candidate(QStringLiteral("Sara"), QStringLiteral("Rezaei"));
        phone.phone = QStringLiteral("+98 912 123 4567");
        cases.push_back({"same phone, not of the household", existing, phone, true});
        DedupCandidate member = phone;
        member.householdIds = {QStringLiteral("p1")};
        cases.push_back({"household member, other first name", existing, member, false});
        DedupCandidate memberSame = member;
        memberSame.firstName = QStringLiteral("ali");
        cases.push_back({"household member, same first name", existing, memberSame, true});
    }
    cases.push_back({"same names, nothing else", yeh, candidate(QStringLiteral("مهدي"), QStringLiteral("رضايي")), false});
    {
        DedupCandidate dob = candidate(QStringLiteral("مهدي"), QStringLiteral("رضايي"));
        dob.dateOfBirth = born;
        cases.push_back({"same names and birth day", bornThen, dob, true});
        DedupCandidate other = dob;
        other.dateOfBirth = born.addDays(1);
        cases.push_back({"same names, other birth day", bornThen, other, false});
        DedupCandidate mail = candidate(QStringLiteral("ALI"), QStringLiteral("rezaei"));
        mail.email = QStringLiteral(" ali@example.com ");
        cases.push_back({"same names and e-mail", existing, mail, true});
        DedupCandidate otherLast = mail;
        otherLast.lastName = QStringLiteral("Karimi");
        cases.push_back({"same e-mail, other last name", existing, otherLast, false});
        DedupCandidate noFirst = candidate(QString(), QStringLiteral("rezaei"));
        noFirst.email = QStringLiteral("ali@example.com");
        cases.push_back({"no first name", existing, noFirst, false});
    }
    for (const Case &c : cases)
        EXPECT_EQ(PatientDedup::isLikelyMatch(c.existing, c.candidate), c.expected) << c.name;

    DedupCandidate byId = candidate(QStringLiteral("Q"), QStringLiteral("Q"));
    byId.nationalId = QStringLiteral("0012345678");
    const auto found = PatientDedup::matches({yeh, existing, bornThen}, byId);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].id, QStringLiteral("p1"));
}

TEST(PatientOrder, PersianAlphabetByLastThenFirstThenId)
{
    auto p = [](const char *id, const QString &first, const QString &last) {
        Patient out = patient(first, last);
        out.id = QString::fromLatin1(id);
        return out;
    };
    // Persian order: ا ب پ ... چ ... ژ ... ک گ ... ی; code points put پ چ ژ گ after the Arabic letters.
    const QList<Patient> given{
        p("6", QStringLiteral("علی"), QStringLiteral("یزدی")),
        p("5", QStringLiteral("علی"), QStringLiteral("گودرزی")),
        p("4", QStringLiteral("علی"), QStringLiteral("کاظمی")),
        p("3", QStringLiteral("علی"), QStringLiteral("چمران")),
        p("2b", QStringLiteral("سارا"), QStringLiteral("پارسا")),
        p("2a", QStringLiteral("سارا"), QStringLiteral("پارسا")),
        p("1", QStringLiteral("مریم"), QStringLiteral("پارسا")),
        p("0", QStringLiteral("علی"), QStringLiteral("بهرامی")),
        p("9", QStringLiteral("رضا"), QStringLiteral("كاظمي")), // Arabic kaf and yeh fold to Persian
    };
    QStringList ids;
    for (const Patient &x : PatientOrder::sorted(given))
        ids << x.id;
    EXPECT_EQ(ids, (QStringList{"0", "2a", "2b", "1", "3", "9", "4", "5", "6"}));
}
