#include "access_fixture.h"

#include "core/logging/app_logger.h"
#include "domain/access/doctor_scope.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

using namespace orvik;
using test::linkedAssistant;
using test::memberOf;

namespace {

// The local database as far as the scope reads it: provider ids per (clinic, patient).
class FakeScopeDatabase : public ScopeDatabase {
public:
    QMap<QPair<QString, QString>, QVariantList> providers;
    bool fail = false;
    int reads = 0;
    QString lastSql;
    QVariantList lastArgs;

    QCoro::Task<QVariantList> firstColumn(QString sql, QVariantList args) override
    {
        ++reads;
        lastSql = sql;
        lastArgs = args;
        if (fail)
            throw AppException(QStringLiteral("database is locked"));
        co_return providers.value({args.value(1).toString(), args.value(0).toString()});
    }
};

struct DoctorScopeCheck : ::testing::Test {
    test::SignedInFixture signedIn;
    std::shared_ptr<FakeScopeDatabase> db = std::make_shared<FakeScopeDatabase>();

    void SetUp() override
    {
        *signedIn.member = linkedAssistant();
        db->providers[{QStringLiteral("clinic-1"), QStringLiteral("pat-own")}] = {QStringLiteral(" doc-a ")};
        db->providers[{QStringLiteral("clinic-1"), QStringLiteral("pat-other")}] = {QStringLiteral("doc-b"), QVariant()};
        db->providers[{QStringLiteral("clinic-2"), QStringLiteral("pat-other")}] = {QStringLiteral("doc-a")};
    }
};

} // namespace

TEST(DoctorScope, IncludesTable)
{
    const auto onlyA = [](const std::optional<QString> &id) { return id == QStringLiteral("doc-a"); };
    const auto everyone = [](const std::optional<QString> &) { return true; };
    EXPECT_TRUE(doctorScopeIncludes(everyone, {}));
    EXPECT_FALSE(doctorScopeIncludes(onlyA, {}));
    EXPECT_FALSE(doctorScopeIncludes(onlyA, {QStringLiteral("doc-b"), QStringLiteral(" ")}));
    EXPECT_TRUE(doctorScopeIncludes(onlyA, {QStringLiteral("doc-b"), QStringLiteral("  doc-a\t")}));
}

TEST(DoctorScope, NarrowsOnlyAssistantsWhoMayWriteSomeCharts)
{
    EXPECT_FALSE(narrowedByDoctorScope()); // nobody signed in
    test::SignedInFixture signedIn;
    const auto narrowed = [&signedIn](MemberFacts m) {
        *signedIn.member = std::move(m);
        return narrowedByDoctorScope();
    };
    EXPECT_TRUE(narrowed(linkedAssistant()));
    EXPECT_FALSE(narrowed(memberOf(UserRole::assistant)));

    MemberFacts dentist = memberOf(UserRole::dentist, false, true);
    dentist.assignedDoctorIds = {QStringLiteral("doc-a")};
    EXPECT_FALSE(narrowed(dentist));

    MemberFacts denied = linkedAssistant();
    denied.overrides = {{QStringLiteral("clinicalChartWrite"), false}};
    EXPECT_FALSE(narrowed(denied));

    MemberFacts receptionist = memberOf(UserRole::receptionist);
    receptionist.assignedDoctorIds = {QStringLiteral("doc-a")};
    receptionist.overrides = {{QStringLiteral("clinicalChartWrite"), true}};
    EXPECT_FALSE(narrowed(receptionist)); // granted outright: only assistants are scoped
}

TEST_F(DoctorScopeCheck, RefusesPatientsOfOtherDoctorsOnly)
{
    const auto refused = test::run(clinicalScopeRefusal(QStringLiteral("pat-other"), std::nullopt, db));
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->message(), QStringLiteral("DoctorScopeRefused: outside the doctor scope"));
    EXPECT_EQ(refused->reason(), ChartWriteRefusal::noPermission);
    EXPECT_EQ(db->lastSql,
              QStringLiteral("SELECT DISTINCT provider_id FROM \"appointments\" WHERE patient_id = ? AND "
                             "clinic_id = ? AND provider_id IS NOT NULL"));
    EXPECT_EQ(db->lastArgs, (QVariantList{QStringLiteral("pat-other"), QStringLiteral("clinic-1")}));

    EXPECT_EQ(test::run(clinicalScopeRefusal(QStringLiteral("pat-own"), std::nullopt, db)), std::nullopt);
    // the clinic given wins over the session's
    EXPECT_EQ(test::run(clinicalScopeRefusal(QStringLiteral("pat-other"), QStringLiteral("clinic-2"), db)), std::nullopt);
    // never booked at all
    EXPECT_TRUE(test::run(clinicalScopeRefusal(QStringLiteral("pat-new"), std::nullopt, db)).has_value());
}

TEST_F(DoctorScopeCheck, UnscopedMembersAreNotReadFor)
{
    *signedIn.member = memberOf(UserRole::dentist, false, true);
    EXPECT_EQ(test::run(clinicalScopeRefusal(QStringLiteral("pat-other"), std::nullopt, db)), std::nullopt);
    EXPECT_TRUE(test::run(patientInDoctorScope(Capability::imagingWrite, std::nullopt, db, QStringLiteral("pat-other"))));
    *signedIn.member = memberOf(UserRole::receptionist);
    EXPECT_FALSE(test::run(patientInDoctorScope(Capability::imagingWrite, std::nullopt, db, QStringLiteral("pat-own"))));
    EXPECT_EQ(db->reads, 0);
}

TEST_F(DoctorScopeCheck, ImagingWritesAskTheSameScope)
{
    EXPECT_TRUE(test::run(patientInDoctorScope(Capability::imagingWrite, std::nullopt, db, QStringLiteral("pat-own"))));
    EXPECT_FALSE(test::run(patientInDoctorScope(Capability::imagingWrite, std::nullopt, db, QStringLiteral("pat-other"))));
    EXPECT_EQ(test::run(patientAppointmentProviders(db, QStringLiteral("clinic-1"), QStringLiteral("pat-other"))),
              QStringList{QStringLiteral("doc-b")}); // a NULL value is no provider
}

TEST_F(DoctorScopeCheck, UsesTheRegisteredDatabaseAndSkipsWithoutOne)
{
    EXPECT_EQ(test::run(clinicalScopeRefusal(QStringLiteral("pat-other"))), std::nullopt);
    sl().registerSingleton<ScopeDatabase>(db);
    EXPECT_TRUE(test::run(clinicalScopeRefusal(QStringLiteral("pat-other"))).has_value());
    EXPECT_EQ(db->reads, 1);
}

TEST_F(DoctorScopeCheck, AFailingCheckRefusesAndIsLogged)
{
    db->fail = true;
    const auto refused = test::run(clinicalScopeRefusal(QStringLiteral("pat-own"), std::nullopt, db));
    EXPECT_TRUE(refused.has_value());
    EXPECT_TRUE(AppLogger::recentLines().join('\n').contains(QStringLiteral("scope check failed: database is locked")));
    EXPECT_THROW(
        test::run(patientInDoctorScope(Capability::clinicalChartWrite, std::nullopt, db, QStringLiteral("pat-own"))),
        AppException);
}
