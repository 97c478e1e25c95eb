#include "core/errors/refusals.h"
#include "data/repositories/patient_store_fixture.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

std::string lines(const QStringList &list)
{
    return list.join(QLatin1Char('\n')).toStdString();
}

Family family(const QString &id, const std::optional<QString> &head)
{
    return Family{id, head, QDateTime(QDate(2026, 3, 1), QTime(8, 0, 0, 250), Qt::UTC)};
}

} // namespace

TEST(OfflineFamilyRepository, PayloadsAndHeads)
{
    test::PatientStoreWorld w;
    w.seedPatient(QStringLiteral("p1"), QStringLiteral("A"), QStringLiteral("One"), QStringLiteral("f1"));
    w.seedPatient(QStringLiteral("p2"), QStringLiteral("B"), QStringLiteral("Two"), QStringLiteral("f1"));
    w.seedPatient(QStringLiteral("other"), QStringLiteral("C"), QStringLiteral("Other"), QStringLiteral("f2"));
    w.seedPatient(QStringLiteral("gone"), QStringLiteral("D"), QStringLiteral("Gone"), QStringLiteral("f1"), true);

    // A head that is no member is saved as given.
    test::run(w.families->saveFamily(family(QStringLiteral("f1"), QStringLiteral("other"))));
    struct Case {
        const char *name;
        std::optional<QString> head;
        bool accepted;
        bool changed;
    };
    const Case cases[] = {
        {"a live member", QStringLiteral("p1"), true, true},
        {"the same head again", QStringLiteral("p1"), true, false},
        {"a member of another family", QStringLiteral("other"), false, false},
        {"a deleted member", QStringLiteral("gone"), false, false},
        {"an unknown id", QStringLiteral("nobody"), false, false},
        {"the empty text clears", QString(), true, true},
        {"clearing an empty head", std::nullopt, true, false},
    };
    for (const Case &c : cases) {
        const auto change = test::run(w.families->setHead(QStringLiteral("f1"), c.head));
        ASSERT_EQ(change.has_value(), c.accepted) << c.name;
        if (change) {
            EXPECT_EQ(change->changed(), c.changed) << c.name;
        }
    }
    test::run(w.families->deleteFamily(QStringLiteral("f1")));
    test::run(w.families->deleteFamily(QStringLiteral("ghost")));
    EXPECT_FALSE(test::run(w.families->setHead(QStringLiteral("f1"), QStringLiteral("p2"))));

    EXPECT_EQ(
        lines(w.payloads(QStringLiteral("families"))),
        lines(
            {QStringLiteral(
                 R"({"id":"f1","head_of_household_patient_id":"other","created_at":"2026-03-01T08:00:00.250Z","clinic_id":"c1","deleted":false})"),
             QStringLiteral(
                 R"({"id":"f1","head_of_household_patient_id":"p1","created_at":"2026-03-01T08:00:00.000Z","clinic_id":"c1"})"),
             QStringLiteral(
                 R"({"id":"f1","head_of_household_patient_id":null,"created_at":"2026-03-01T08:00:00.000Z","clinic_id":"c1"})"),
             QStringLiteral(R"({"id":"f1","clinic_id":"c1","deleted":true})"),
             QStringLiteral(R"({"id":"ghost","clinic_id":"c1","deleted":true})")}));
    // The members keep their family; the family reads as gone.
    EXPECT_EQ(w.patientRow(QStringLiteral("p1"))->text(QStringLiteral("family_id")), QStringLiteral("f1"));
    EXPECT_FALSE(test::run(w.families->getFamily(QStringLiteral("f1"))));
    EXPECT_EQ(test::run(w.families->familyRowState(QStringLiteral("f1"))), FamilyRowState::deleted);
    EXPECT_EQ(test::run(w.families->familyRowState(QStringLiteral("ghost"))), FamilyRowState::missing);

    SyncEngine::deviceGateDeniesWrites = [] { return true; };
    EXPECT_THROW(test::run(w.families->saveFamily(family(QStringLiteral("f9"), std::nullopt))), WriteBlockedException);
    EXPECT_THROW(test::run(w.families->setHead(QStringLiteral("f1"), std::nullopt)), WriteBlockedException);
    EXPECT_FALSE(w.familyRow(QStringLiteral("f9")));
}

TEST(OfflineFamilyRepository, RowStateWatchAndPull)
{
    test::PatientStoreWorld w;
    QList<FamilyRowState> states;
    auto watching =
        w.families->watchFamilyRowState(QStringLiteral("f1")).listen([&states](const FamilyRowState &s) { states << s; });
    ASSERT_TRUE(test::waitUntil([&] { return states.size() == 1; }));
    test::run(w.families->saveFamily(family(QStringLiteral("f1"), std::nullopt)));
    test::run(w.families->saveFamily(family(QStringLiteral("f1"), QStringLiteral("p1"))));
    test::run(w.families->saveFamily(family(QStringLiteral("f1"), std::nullopt)));
    test::run(w.families->deleteFamily(QStringLiteral("f1")));
    ASSERT_TRUE(test::waitUntil([&] { return states.size() >= 3; }));
    // Once pushed, the backend's deletion removes the row.
    test::run(w.db->execute(QStringLiteral("DELETE FROM outbox_entries"), {}, {QStringLiteral("outbox_entries")}));
    test::run(w.families->applyRemote(QJsonObject{{"id", "f1"}, {"__deleted", true}}));
    ASSERT_TRUE(test::waitUntil([&] { return states.size() >= 4; }));
    EXPECT_EQ(states,
              (QList<FamilyRowState>{FamilyRowState::missing, FamilyRowState::live, FamilyRowState::deleted,
                                     FamilyRowState::missing}));

    // The balance is never taken from a pull; an absent head clears it.
    test::run(w.families->saveFamily(family(QStringLiteral("f2"), QStringLiteral("p1"))));
    test::run(w.db->execute(QStringLiteral("DELETE FROM outbox_entries"), {}, {QStringLiteral("outbox_entries")}));
    test::run(w.families->applyRemote(
        QJsonObject{{"id", "f2"}, {"account_balance", 120.5}, {"updated_at", "2030-01-01T00:00:00Z"}}));
    const auto row = w.familyRow(QStringLiteral("f2"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->real(QStringLiteral("account_balance")), 0.0);
    EXPECT_TRUE(row->isNull(QStringLiteral("head_of_household_patient_id")));
    test::run(w.families->applyRemote(QJsonObject{{"id", "f3"}, {"account_balance", 9.0}}));
    EXPECT_EQ(w.familyRow(QStringLiteral("f3"))->real(QStringLiteral("account_balance")), 0.0);
}
