// The ledger's holder over a real database and the real ledger store.
#include "ledger_world_fixture.h"

#include "domain/use_cases/billing/statement_totals.h"
#include "presentation/features/ledger/rules/ledger_rules.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

QString ledgerOutcomeName(const std::optional<LedgerOutcome> &outcome)
{
    if (!outcome)
        return {};
    static const char *const names[] = {"paymentAdded", "voided", "reversed", "restored", "writeFailed"};
    return QString::fromLatin1(names[outcome->index()]);
}

// Every outcome the holder published, in order.
struct LedgerOutcomes {
    QStringList names;
    QList<LedgerOutcome> all;
    explicit LedgerOutcomes(LedgerBloc &bloc)
    {
        QObject::connect(&bloc, &LedgerBloc::stateChanged, &bloc, [this, &bloc] {
            if (const LedgerLoaded *l = bloc.loaded(); l && l->outcome) {
                names << ledgerOutcomeName(l->outcome);
                all << *l->outcome;
            }
        });
    }
};

int ledgerRevRows(test::LedgerWorld &w, const QString &id)
{
    return static_cast<int>(
        test::run(w.device.db->query(QStringLiteral("SELECT 1 FROM ledger_entries WHERE id = ?"), {QStringLiteral("rev-") + id}))
            .size());
}

} // namespace

// The money that reaches the patient, each step applied to the previous one, the balance as the page writes it.
TEST(LedgerBloc, EachWriteReachesTheBalanceAndTellsItsOutcomeOnce)
{
    test::LedgerWorld w;
    auto claim = [&](const QString &id, const QString &status, double share, int daysAgo) {
        InsuranceClaim c;
        c.id = id;
        c.patientId = QStringLiteral("p1");
        c.claimDate = w.clock.addDays(-daysAgo);
        c.status = status;
        c.totalAmount = share + 1000000;
        c.proceduresList = QStringLiteral("[]");
        c.payerId = QStringLiteral("tamin");
        c.insurerShare = share;
        test::run(w.claims->saveClaim(c));
    };
    claim(QStringLiteral("cl-sub"), QStringLiteral("submitted"), 3000000, 3);
    claim(QStringLiteral("cl-paid"), QStringLiteral("paid"), 2000000, 4);
    const double awaiting = StatementTotals::awaitingInsuranceOf(test::run(w.claims->getClaimsForPatient(QStringLiteral("p1"))),
                                                                 QStringLiteral("p1"));
    ASSERT_EQ(awaiting, 3000000);

    LedgerBloc bloc(w.ledgerActions());
    LedgerOutcomes outcomes(bloc);
    bloc.add(LoadPatientLedger{QStringLiteral("p1")});
    ASSERT_NE(test::settled(bloc, [](const LedgerLoaded &) { return true; }), nullptr);

    const LedgerEntry crown = w.line(QStringLiteral("crown"), QStringLiteral("Charge"), 12500000, QStringLiteral("Crown #16"), 5);
    const LedgerEntry paid = w.line(QStringLiteral("pay"), QStringLiteral("Payment"), 5000000, {}, 4);
    const LedgerEntry refund = w.line(QStringLiteral("refund"), QStringLiteral("Payment"), -1000000, QStringLiteral("Overpaid"), 3);
    const LedgerEntry discount = w.line(QStringLiteral("disc"), QStringLiteral("Adjustment"), 500000, QStringLiteral("Loyalty"), 2);

    struct Step {
        const char *name;
        std::optional<UserRole> as;
        LedgerEvent event;
        const char *shown; // the balance as the page shows it in Persian
        QString outcome;
        std::optional<const char *> due;
    };
    const std::vector<Step> steps{
        {"a charge", {}, AddLedgerEntryEvent{crown}, "۱۲٬۵۰۰٬۰۰۰ ریال", {}, {}},
        {"a payment", {}, AddLedgerEntryEvent{paid}, "۷٬۵۰۰٬۰۰۰ ریال", QStringLiteral("paymentAdded"), {}},
        {"a refund", {}, AddLedgerEntryEvent{refund}, "۸٬۵۰۰٬۰۰۰ ریال", {}, {}},
        {"a discount", {}, AddLedgerEntryEvent{discount}, "۸٬۰۰۰٬۰۰۰ ریال", {}, "۵٬۰۰۰٬۰۰۰ ریال"},
        {"the receptionist reverses the payment", UserRole::receptionist, ReverseLedgerEntry{paid}, "۱۳٬۰۰۰٬۰۰۰ ریال",
         QStringLiteral("reversed"), {}},
        {"a second device reverses it again", UserRole::receptionist, ReverseLedgerEntry{paid}, "۱۳٬۰۰۰٬۰۰۰ ریال",
         QStringLiteral("reversed"), {}},
        {"the owner voids the discount", UserRole::owner, VoidLedgerEntry{discount}, "۱۳٬۵۰۰٬۰۰۰ ریال",
         QStringLiteral("voided"), {}},
        {"undo puts it back", UserRole::owner, RestoreLedgerEntry{discount}, "۱۳٬۰۰۰٬۰۰۰ ریال", QStringLiteral("restored"), {}},
        {"the receptionist reverses the charge", UserRole::receptionist, ReverseLedgerEntry{crown}, "۵۰۰٬۰۰۰ ریال",
         QStringLiteral("reversed"), "۰ ریال"},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        if (step.as)
            w.actAs(*step.as);
        const int before = static_cast<int>(outcomes.names.size());
        bloc.add(step.event);
        const QString expected = QString::fromUtf8(step.shown);
        const LedgerLoaded *l = test::settled(bloc, [&](const LedgerLoaded &s) {
            return ClinicConfig::instance().money(true, s.balance) == expected
                && (step.outcome.isEmpty() || outcomes.names.size() > before);
        });
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(ClinicConfig::instance().money(true, l->balance), expected);
        // the outcome is told once
        EXPECT_EQ(outcomes.names.mid(before), step.outcome.isEmpty() ? QStringList{} : QStringList{step.outcome});
        EXPECT_EQ(l->count, static_cast<int>(test::run(w.ledger->getLedgerForPatient(QStringLiteral("p1"))).size()));
        if (step.due) {
            EXPECT_EQ(ClinicConfig::instance().money(true, *ledgerBand(l->balance, awaiting).due), QString::fromUtf8(*step.due));
        }
    }
    EXPECT_EQ(ledgerRevRows(w, QStringLiteral("pay")), 1);
    const LedgerLoaded *l = bloc.loaded();
    EXPECT_TRUE(l->snapshot.reversed(QStringLiteral("pay")));
    EXPECT_TRUE(l->snapshot.reversed(QStringLiteral("crown")));
    EXPECT_FALSE(l->snapshot.reversed(QStringLiteral("disc")));
    const auto &voided = std::get<LedgerVoided>(outcomes.all[outcomes.names.indexOf(QStringLiteral("voided"))]);
    EXPECT_EQ(voided.entry.id, QStringLiteral("disc"));
}

// Writes that the store refuses, and the older adjustment that cannot come back once voided.
TEST(LedgerBloc, RefusedWritesReportTheStoresError)
{
    test::LedgerWorld w;
    // an older debit adjustment, written before the ledger refused them
    test::run(w.device.db->execute(
        QStringLiteral("INSERT INTO ledger_entries (id, patient_id, type, amount, date, description, clinic_id, updated_at, "
                       "deleted) VALUES ('old', 'p1', 'Adjustment', -400000, 1767225600, 'Old fee', ?, 1, 1)"),
        {w.world.clinicId}, {QStringLiteral("ledger_entries")}));
    const LedgerEntry older = w.line(QStringLiteral("old"), QStringLiteral("Adjustment"), -400000, QStringLiteral("Old fee"));
    const LedgerEntry reversing = w.line(QStringLiteral("rev-x"), QStringLiteral("Adjustment"), -400000);
    const LedgerEntry charge = w.line(QStringLiteral("c1"), QStringLiteral("Charge"), 1000);
    w.write(charge);

    struct Row {
        const char *name;
        UserRole as;
        LedgerEvent event;
        QString outcome;
        std::function<bool(std::exception_ptr)> error;
        double balance;
    };
    auto isNegativeAdjustment = [](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const InvalidLedgerEntry &invalid) {
            return invalid.problem() == LedgerEntryProblem::negativeAdjustment;
        } catch (...) {
            return false;
        }
    };
    auto needsAdmin = [](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const LedgerVoidNeedsAdmin &) {
            return true;
        } catch (...) {
            return false;
        }
    };
    const std::vector<Row> rows{
        {"an older debit adjustment cannot be restored", UserRole::owner, RestoreLedgerEntry{older},
         QStringLiteral("writeFailed"), isNegativeAdjustment, 1000},
        {"a reversing adjustment of the same amount can", UserRole::owner, RestoreLedgerEntry{reversing},
         QStringLiteral("restored"), {}, 401000},
        {"a receptionist may not void", UserRole::receptionist, VoidLedgerEntry{charge}, QStringLiteral("writeFailed"),
         needsAdmin, 401000},
        {"a refund adds no outcome", UserRole::receptionist,
         AddLedgerEntryEvent{w.line(QStringLiteral("r1"), QStringLiteral("Payment"), -30)}, {}, {}, 401030},
    };
    LedgerBloc bloc(w.ledgerActions());
    LedgerOutcomes outcomes(bloc);
    bloc.add(LoadPatientLedger{QStringLiteral("p1")});
    ASSERT_NE(test::settled(bloc, [](const LedgerLoaded &l) { return l.count == 1; }), nullptr);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        w.actAs(row.as);
        const int before = static_cast<int>(outcomes.names.size());
        bloc.add(row.event);
        const LedgerLoaded *l = test::settled(bloc, [&](const LedgerLoaded &s) {
            return std::abs(s.balance - row.balance) < 0.001 && (row.outcome.isEmpty() || outcomes.names.size() > before);
        });
        EXPECT_DOUBLE_EQ(l->balance, row.balance);
        EXPECT_EQ(outcomes.names.mid(before), row.outcome.isEmpty() ? QStringList{} : QStringList{row.outcome});
        if (row.error) {
            EXPECT_TRUE(row.error(std::get<LedgerWriteFailed>(outcomes.all.last()).error));
        }
    }
}

// Pages of the list follow one another in the ledger's order, and a change re-reads the pages fetched.
TEST(LedgerBloc, PagesFollowTheLedgerOrderAndAChangeRereadsThem)
{
    test::LedgerWorld w;
    QList<LedgerEntry> all;
    for (int i = 0; i < 25; ++i) {
        // three lines share each second, so the id decides among them
        LedgerEntry e = w.line(QStringLiteral("l%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("Charge"), 10 + i);
        e.date = w.clock.addSecs(-(i / 3) * 60);
        w.write(e);
        all << e;
    }
    LedgerBloc bloc(w.ledgerActions(10));
    bloc.add(LoadPatientLedger{QStringLiteral("p1")});
    const LedgerLoaded *l = test::settled(bloc, [](const LedgerLoaded &) { return true; });
    EXPECT_EQ(l->snapshot.lines.size(), 10);
    EXPECT_TRUE(l->snapshot.more);
    bloc.add(FetchMoreLedgerLines{});
    l = test::settled(bloc, [](const LedgerLoaded &s) { return s.snapshot.lines.size() == 20; });
    bloc.add(FetchMoreLedgerLines{});
    l = test::settled(bloc, [](const LedgerLoaded &s) { return !s.snapshot.more; });
    QStringList ids;
    for (const LedgerEntry &e : l->snapshot.lines)
        ids << e.id;
    QStringList expected;
    for (const LedgerEntry &e : test::run(w.ledger->getLedgerForPatient(QStringLiteral("p1"))))
        expected << e.id;
    // the store's own order: newest first; within a second, by id
    std::stable_sort(expected.begin(), expected.end(), [&](const QString &a, const QString &b) {
        const auto at = [&](const QString &id) {
            for (const LedgerEntry &e : all)
                if (e.id == id)
                    return e.date;
            return QDateTime();
        };
        return at(a) != at(b) ? at(a) > at(b) : a < b;
    });
    EXPECT_EQ(ids, expected);

    // a new line at the top: all 26 come back, not only the first page
    LedgerEntry newest = w.line(QStringLiteral("new"), QStringLiteral("Payment"), 5);
    newest.date = w.clock.addSecs(60);
    w.write(newest);
    l = test::settled(bloc, [](const LedgerLoaded &s) { return s.count == 26; });
    EXPECT_EQ(l->snapshot.lines.size(), 26);
    EXPECT_EQ(l->snapshot.lines.first().id, QStringLiteral("new"));
}

// A page closed while a write runs: the write is kept and nothing is published.
TEST(LedgerBloc, AWriteEndingAfterCloseIsKeptAndTellsNothing)
{
    test::LedgerWorld w;
    LedgerBloc bloc(w.ledgerActions());
    bloc.add(LoadPatientLedger{QStringLiteral("p1")});
    test::settled(bloc, [](const LedgerLoaded &) { return true; });
    int published = 0;
    QObject::connect(&bloc, &LedgerBloc::stateChanged, &bloc, [&] { ++published; });
    bloc.add(AddLedgerEntryEvent{w.line(QStringLiteral("late"), QStringLiteral("Payment"), 70)});
    bloc.close();
    EXPECT_TRUE(test::waitUntil([&] { return test::run(w.ledger->getPatientBalance(QStringLiteral("p1"))) == -70; }));
    test::drainEvents();
    EXPECT_EQ(published, 0);
}
