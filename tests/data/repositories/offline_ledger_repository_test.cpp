#include "core/errors/refusals.h"
#include "data/local/tables/ledger_entries_table.h"
#include "billing_store_fixture.h"
#include "domain/use_cases/billing/ledger_balance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace orvik;

namespace {

LedgerEntry entry(const QString &id, const QString &type, double amount, int day = 1)
{
    LedgerEntry e;
    e.id = id;
    e.patientId = QStringLiteral("p1");
    e.type = type;
    e.amount = amount;
    e.date = QDateTime(QDate(2026, 3, day), QTime(9, 0), Qt::UTC);
    e.description = type;
    return e;
}

QStringList idsOf(const QList<LedgerEntry> &entries)
{
    QStringList out;
    for (const auto &e : entries)
        out << e.id;
    return out;
}

} // namespace

TEST(OfflineLedgerRepository, InvalidEntriesAreRefusedBeforeTheWriteCheck)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char *name;
        LedgerEntry e;
        std::optional<QString> refusal; // none: accepted
    };
    const std::vector<Case> cases{
        {"NaN charge", entry(QStringLiteral("a"), QStringLiteral("Charge"), nan),
         QStringLiteral("InvalidLedgerEntry: a (notFinite)")},
        {"infinite payment", entry(QStringLiteral("b"), QStringLiteral("Payment"), inf),
         QStringLiteral("InvalidLedgerEntry: b (notFinite)")},
        {"minus infinite adjustment", entry(QStringLiteral("c"), QStringLiteral("Adjustment"), -inf),
         QStringLiteral("InvalidLedgerEntry: c (notFinite)")},
        {"negative charge", entry(QStringLiteral("d"), QStringLiteral("Charge"), -1),
         QStringLiteral("InvalidLedgerEntry: d (negativeCharge)")},
        {"negative adjustment", entry(QStringLiteral("e"), QStringLiteral("Adjustment"), -5),
         QStringLiteral("InvalidLedgerEntry: e (negativeAdjustment)")},
        {"negative reversal adjustment", entry(QStringLiteral("rev-e"), QStringLiteral("Adjustment"), -5), std::nullopt},
        {"a charge of 0", entry(QStringLiteral("f"), QStringLiteral("Charge"), 0), std::nullopt},
        {"a refund", entry(QStringLiteral("g"), QStringLiteral("Payment"), -20), std::nullopt},
    };
    for (const auto &c : cases) {
        test::BillingStoreWorld w;
        // the device gate would refuse the write: validation speaks first
        SyncEngine::deviceGateDeniesWrites = [] { return true; };
        try {
            test::run(w.ledger->addLedgerEntry(c.e));
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const InvalidLedgerEntry &e) {
            EXPECT_EQ(c.refusal, e.message()) << c.name;
        } catch (const WriteBlockedException &) {
            EXPECT_FALSE(c.refusal) << c.name << ": reached the write check";
        }
        SyncEngine::deviceGateDeniesWrites = nullptr;
        EXPECT_EQ(w.outboxCount(), 0) << c.name;
        if (!c.refusal) {
            test::run(w.ledger->addLedgerEntry(c.e));
            EXPECT_TRUE(w.row(db::ledgerEntriesTable(), c.e.id)) << c.name;
        }
    }
}

TEST(OfflineLedgerRepository, OnlyAnAdministratorVoids)
{
    struct Case {
        UserRole role;
        bool ownerFlag;
        bool mayVoid;
    };
    const std::vector<Case> cases{
        {UserRole::owner, false, true},       {UserRole::manager, false, true},       {UserRole::dentist, false, false},
        {UserRole::assistant, false, false},  {UserRole::receptionist, false, false}, {UserRole::lab, false, false},
        {UserRole::receptionist, true, true}, {UserRole::dentist, true, true},
    };
    for (const auto &c : cases) {
        test::BillingStoreWorld w;
        test::run(w.ledger->addLedgerEntry(entry(QStringLiteral("le-1"), QStringLiteral("Charge"), 100)));
        w.session.role = c.role;
        w.session.isOwner = c.ownerFlag;
        const int queued = w.outboxCount();
        const std::string name = QStringLiteral("%1 owner flag %2").arg(int(c.role)).arg(c.ownerFlag).toStdString();
        // nothing to void is no refusal, whoever asks
        test::run(w.ledger->deleteLedgerEntry(QStringLiteral("nobody")));
        if (c.mayVoid) {
            test::run(w.ledger->deleteLedgerEntry(QStringLiteral("le-1")));
            EXPECT_TRUE(w.row(db::ledgerEntriesTable(), QStringLiteral("le-1"))->boolean(QStringLiteral("deleted")))
                << name;
            test::run(w.ledger->deleteLedgerEntry(QStringLiteral("le-1"))); // already voided: nothing
            EXPECT_EQ(w.outboxCount(), queued + 2) << name << ": one change and its audit row";
        } else {
            try {
                test::run(w.ledger->deleteLedgerEntry(QStringLiteral("le-1")));
                ADD_FAILURE() << name << ": voided";
            } catch (const LedgerVoidNeedsAdmin &e) {
                EXPECT_EQ(e.message(), QStringLiteral("LedgerVoidNeedsAdmin: le-1")) << name;
            }
            EXPECT_FALSE(w.row(db::ledgerEntriesTable(), QStringLiteral("le-1"))->boolean(QStringLiteral("deleted")))
                << name;
            EXPECT_EQ(w.outboxCount(), queued) << name;
        }
    }
    // A voided entry is no refusal either: nothing to do.
    test::BillingStoreWorld w;
    test::run(w.ledger->addLedgerEntry(entry(QStringLiteral("le-1"), QStringLiteral("Charge"), 100)));
    test::run(w.ledger->deleteLedgerEntry(QStringLiteral("le-1")));
    w.session.role = UserRole::receptionist;
    EXPECT_NO_THROW(test::run(w.ledger->deleteLedgerEntry(QStringLiteral("le-1"))));
}

TEST(OfflineLedgerRepository, ReadsBalanceRestoreAndWatch)
{
    test::BillingStoreWorld w;
    std::vector<QList<LedgerEntry>> seen;
    auto subscription = w.ledger->watchLedgerForPatient(QStringLiteral("p1")).listen([&](const QList<LedgerEntry> &list) {
        seen.push_back(list);
    });
    ASSERT_TRUE(test::waitUntil([&] { return seen.size() == 1; }));
    EXPECT_TRUE(seen.back().isEmpty());
    EXPECT_EQ(test::run(w.ledger->getPatientBalance(QStringLiteral("p1"))), 0.0);

    test::run(w.ledger->addLedgerEntry(entry(QStringLiteral("c1"), QStringLiteral("Charge"), 100, 1)));
    test::run(w.ledger->addLedgerEntry(entry(QStringLiteral("c2"), QStringLiteral("Charge"), 50, 3)));
    test::run(w.ledger->addLedgerEntry(entry(QStringLiteral("pay"), QStringLiteral("Payment"), 120, 4)));
    test::run(w.ledger->addLedgerEntry(entry(QStringLiteral("ref"), QStringLiteral("Payment"), -20, 5)));
    LedgerEntry other = entry(QStringLiteral("o1"), QStringLiteral("Charge"), 999, 2);
    other.patientId = QStringLiteral("p2");
    test::run(w.ledger->addLedgerEntry(other));
    EXPECT_EQ(test::run(w.ledger->getPatientBalance(QStringLiteral("p1"))), 50.0);
    EXPECT_EQ(idsOf(test::run(w.ledger->getLedgerForPatient(QStringLiteral("p1")))),
              (QStringList{QStringLiteral("ref"), QStringLiteral("pay"), QStringLiteral("c2"), QStringLiteral("c1")}));
    ASSERT_TRUE(test::waitUntil([&] { return !seen.empty() && seen.back().size() == 4; }));

    // A void leaves every read and the balance; adding the id again brings the whole entry back.
    test::run(w.ledger->deleteLedgerEntry(QStringLiteral("c2")));
    EXPECT_EQ(test::run(w.ledger->getPatientBalance(QStringLiteral("p1"))), 0.0);
    ASSERT_TRUE(test::waitUntil([&] { return seen.back().size() == 3; }));
    LedgerEntry corrected = entry(QStringLiteral("c2"), QStringLiteral("Charge"), 75, 6);
    corrected.description = QStringLiteral("Crown, corrected");
    corrected.providerId = QStringLiteral("pr2");
    test::run(w.ledger->addLedgerEntry(corrected));
    const auto back = test::run(w.ledger->getLedgerForPatient(QStringLiteral("p1")));
    ASSERT_EQ(back.size(), 4);
    EXPECT_EQ(back[0].id, QStringLiteral("c2"));
    EXPECT_EQ(back[0].amount, 75.0);
    EXPECT_EQ(back[0].description, QStringLiteral("Crown, corrected"));
    EXPECT_EQ(back[0].providerId, QStringLiteral("pr2"));
    EXPECT_EQ(test::run(w.ledger->getPatientBalance(QStringLiteral("p1"))), 75.0);
    EXPECT_TRUE(test::waitUntil([&] { return seen.back().size() == 4; }));
    // a pulled change of the table reaches the watcher too
    const size_t before = seen.size();
    test::run(w.ledger->applyRemote(QJsonObject{{"id", "pulled"}, {"patient_id", "p1"}, {"amount", 5}}));
    EXPECT_TRUE(test::waitUntil([&] { return seen.size() > before && seen.back().size() == 5; }));
}
