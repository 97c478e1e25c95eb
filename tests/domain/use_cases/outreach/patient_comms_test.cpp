#include "domain/repositories/family_repository.h"
#include "domain/use_cases/outreach/patient_comms.h"
#include "support/patient_repository_base.h"
#include "support/test_env.h"

#include <QMap>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

const QDateTime kNow(QDate(2026, 6, 20), QTime(12, 0));

Patient patient(const char *id, const char *handle, std::optional<QDate> born, const char *family,
                const char *status = "active")
{
    Patient p;
    p.id = QString::fromUtf8(id);
    if (handle)
        p.telegramHandle = QString::fromUtf8(handle);
    if (born)
        p.dateOfBirth = QDateTime(*born, QTime(0, 0));
    if (family)
        p.familyId = QString::fromUtf8(family);
    p.status = QString::fromUtf8(status);
    return p;
}

class Families final : public FamilyRepository {
public:
    QMap<QString, Family> rows;
    bool fails = false;
    int reads = 0;
    QCoro::Task<std::optional<Family>> getFamily(QString id) override
    {
        ++reads;
        if (fails)
            throw StateError(QStringLiteral("store closed"));
        co_return rows.contains(id) ? std::optional<Family>(rows.value(id)) : std::nullopt;
    }
    Stream<std::optional<Family>> watchFamily(QString) override { throw StateError(QStringLiteral("unused")); }
    QCoro::Task<FamilyRowState> familyRowState(QString) override { throw StateError(QStringLiteral("unused")); }
    Stream<FamilyRowState> watchFamilyRowState(QString) override { throw StateError(QStringLiteral("unused")); }
    QCoro::Task<> saveFamily(Family) override { throw StateError(QStringLiteral("unused")); }
    QCoro::Task<std::optional<FamilyHeadChange>> setHead(QString, std::optional<QString>) override
    {
        throw StateError(QStringLiteral("unused"));
    }
    QCoro::Task<> deleteFamily(QString) override { throw StateError(QStringLiteral("unused")); }
};

class Patients final : public test::PatientRepositoryBase {
public:
    QMap<QString, Patient> rows;
    QCoro::Task<std::optional<Patient>> getPatientById(QString id) override
    {
        co_return rows.contains(id) ? std::optional<Patient>(rows.value(id)) : std::nullopt;
    }
};

} // namespace

TEST(PatientComms, TelegramAddressesAreNormalized)
{
    const struct {
        const char *handle;
        std::optional<QString> address;
    } cases[] = {
        {"abc_1", QStringLiteral("@abc_1")},
        {" \u200Fabc\u200C ", QStringLiteral("@abc")},
        {"9abc", QStringLiteral("9abc")},
        {"@already", QStringLiteral("@already")},
        {"\u200B\u2066\uFEFF", std::nullopt},
        {"+۹۸۹۱۲۱۲۳۴۵۶۷", QStringLiteral("+989121234567")},
        {"", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PatientComms::telegramAddress(QString::fromUtf8(c.handle)), c.address) << c.handle;
    EXPECT_EQ(PatientComms::telegramAddress(std::nullopt), std::nullopt);
    EXPECT_EQ(PatientComms::channel(), QStringLiteral("telegram"));
}

TEST(PatientComms, AMinorWithoutAnAddressReachesTheHeadOfTheSameFamily)
{
    const QDate justUnder18(2008, 6, 21); // 17 years and 364 days on 2026-06-20
    const Patient head = patient("h", "mum_1", QDate(1980, 1, 1), "f1");
    const struct {
        const char *what;
        Patient who;
        std::optional<Patient> head;
        std::optional<QString> address;
        bool viaHead;
    } cases[] = {
        {"own address", patient("p", "kid", justUnder18, "f1"), head, QStringLiteral("@kid"), false},
        {"archived with an address", patient("p", "kid", justUnder18, "f1", " Archived "), head, std::nullopt, false},
        {"minor: the head's address", patient("p", nullptr, justUnder18, "f1"), head, QStringLiteral("@mum_1"), true},
        {"18th birthday: nothing", patient("p", nullptr, QDate(2008, 6, 20), "f1"), head, std::nullopt, false},
        {"no date of birth is no minor", patient("p", nullptr, std::nullopt, "f1"), head, std::nullopt, false},
        {"the minor is the head", patient("h", nullptr, justUnder18, "f1"), patient("h", nullptr, justUnder18, "f1"),
         std::nullopt, false},
        {"a head of another family", patient("p", nullptr, justUnder18, "f1"), patient("h", "mum_1", std::nullopt, "f2"),
         std::nullopt, false},
        {"an archived head", patient("p", nullptr, justUnder18, "f1"),
         patient("h", "mum_1", std::nullopt, "f1", "archived"), std::nullopt, false},
        {"a head without an address", patient("p", nullptr, justUnder18, "f1"), patient("h", nullptr, std::nullopt, "f1"),
         std::nullopt, false},
        {"no family id", patient("p", nullptr, justUnder18, ""), patient("h", "mum_1", std::nullopt, ""), std::nullopt,
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const auto got = PatientComms::recipientFor(c.who, kNow, c.head);
        EXPECT_EQ(got ? std::optional<QString>(got->address) : std::nullopt, c.address);
        if (got) {
            EXPECT_EQ(got->head.has_value(), c.viaHead);
        }
    }
}

TEST(PatientComms, ResolveReadsTheHeadOnlyWhenNeededAndAStoreErrorMeansNoHead)
{
    Families families;
    Patients patients;
    families.rows.insert(QStringLiteral("f1"), Family{QStringLiteral("f1"), QStringLiteral("h"), {}});
    patients.rows.insert(QStringLiteral("h"), patient("h", "mum_1", QDate(1980, 1, 1), "f1"));
    const Patient minor = patient("p", nullptr, QDate(2015, 1, 1), "f1");

    const auto viaHead = test::run(PatientComms::resolve(minor, families, patients, kNow));
    ASSERT_TRUE(viaHead);
    EXPECT_EQ(viaHead->address, QStringLiteral("@mum_1"));
    ASSERT_TRUE(viaHead->head);
    EXPECT_EQ(viaHead->head->id, QStringLiteral("h"));

    const int reads = families.reads;
    EXPECT_TRUE(test::run(PatientComms::resolve(patient("q", "own", QDate(2015, 1, 1), "f1"), families, patients, kNow)));
    EXPECT_FALSE(test::run(PatientComms::resolve(patient("a", nullptr, QDate(1990, 1, 1), "f1"), families, patients, kNow)));
    EXPECT_EQ(families.reads, reads); // an adult or an own address never reads the family

    families.rows.insert(QStringLiteral("f1"), Family{QStringLiteral("f1"), QStringLiteral("p"), {}});
    EXPECT_FALSE(test::run(PatientComms::resolve(minor, families, patients, kNow))); // the minor heads it

    families.rows.insert(QStringLiteral("f1"), Family{QStringLiteral("f1"), QStringLiteral("h"), {}});
    families.fails = true;
    EXPECT_FALSE(test::run(PatientComms::resolve(minor, families, patients, kNow)));
}
