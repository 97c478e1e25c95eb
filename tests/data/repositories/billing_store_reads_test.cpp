// What the billing stores' reads return: effective coverages through the family, claims by payer, the
// latest submission per claim and the contract list.
#include "billing_store_fixture.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

std::string lines(const QStringList &list)
{
    return list.join(QLatin1Char('\n')).toStdString();
}

// "id:patient" of each coverage, in order.
QStringList shownOf(const QList<PatientCoverage> &list)
{
    QStringList out;
    for (const auto &c : list)
        out << c.id + QLatin1Char(':') + c.patientId;
    return out;
}

PatientCoverage cover(const QString &id, const QString &patient, const QString &kind, const QString &nameEn,
                      bool coversFamily, bool active = true)
{
    PatientCoverage c;
    c.id = id;
    c.patientId = patient;
    c.payerId = nameEn.toLower();
    c.payerNameEn = nameEn;
    c.kind = kind;
    c.coversFamily = coversFamily;
    c.active = active;
    return c;
}

} // namespace

TEST(BillingStores, EffectiveCoveragesFollowTheHouseholdHead)
{
    // The head's coverages: two family-wide (one inactive and expired), one of its own, one deleted.
    const auto headCoverages = [](test::BillingStoreWorld &w, const QString &head) {
        PatientCoverage expired =
            cover(QStringLiteral("h-sup"), head, QStringLiteral("supplementary"), QStringLiteral("Dana"), true, false);
        expired.expiryDate = QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC);
        test::run(w.coverages->upsert(expired));
        test::run(w.coverages->upsert(
            cover(QStringLiteral("h-basic"), head, QStringLiteral("basic"), QStringLiteral("Tamin"), true)));
        test::run(w.coverages->upsert(
            cover(QStringLiteral("h-own"), head, QStringLiteral("basic"), QStringLiteral("Arman"), false)));
        test::run(w.coverages->upsert(
            cover(QStringLiteral("h-gone"), head, QStringLiteral("basic"), QStringLiteral("Asia"), true)));
        test::run(w.coverages->softDelete(QStringLiteral("h-gone")));
    };
    // The member's own: ordered by kind, then English name, before anything inherited.
    const auto ownCoverages = [](test::BillingStoreWorld &w) {
        test::run(w.coverages->upsert(cover(QStringLiteral("m-sup"), QStringLiteral("m"),
                                            QStringLiteral("supplementary"), QStringLiteral("Alborz"), false)));
        test::run(w.coverages->upsert(cover(QStringLiteral("m-basic"), QStringLiteral("m"), QStringLiteral("basic"),
                                            QStringLiteral("Salamat"), false)));
    };
    const QStringList own{QStringLiteral("m-basic:m"), QStringLiteral("m-sup:m")};
    const QStringList inherited{QStringLiteral("h-basic:h"), QStringLiteral("h-sup:h")};
    const auto patient = [](test::BillingStoreWorld &w, const QString &id, const QVariant &family, bool deleted = false) {
        w.seed(
            QStringLiteral("INSERT INTO patients (id, first_name, last_name, family_id, status, clinic_id, created_at, "
                           "updated_at, deleted) VALUES (?, 'A', 'B', ?, 'active', 'c1', 1, 1, ?)"),
            {id, family, deleted ? 1 : 0}, QStringLiteral("patients"));
    };
    const auto family = [](test::BillingStoreWorld &w, const QString &id, const QVariant &head, bool deleted = false) {
        w.seed(
            QStringLiteral("INSERT INTO families (id, head_of_household_patient_id, created_at, clinic_id, updated_at, "
                           "deleted) VALUES (?, ?, 1, 'c1', 1, ?)"),
            {id, head, deleted ? 1 : 0}, QStringLiteral("families"));
    };
    struct Case {
        const char *name;
        std::function<void(test::BillingStoreWorld &)> household;
        QString asking;
        QStringList expected;
    };
    const std::vector<Case> cases{
        {"a member of a family with a live head inherits its family-wide coverages",
         [&](auto &w) {
             family(w, "f", "h");
             patient(w, "h", "f");
             patient(w, "m", "f");
         },
         QStringLiteral("m"), own + inherited},
        {"no family",
         [&](auto &w) {
             family(w, "f", "h");
             patient(w, "h", "f");
             patient(w, "m", QVariant());
         },
         QStringLiteral("m"), own},
        {"an empty family id",
         [&](auto &w) {
             family(w, "", "h");
             patient(w, "h", "");
             patient(w, "m", "");
         },
         QStringLiteral("m"), own},
        {"a deleted family",
         [&](auto &w) {
             family(w, "f", "h", true);
             patient(w, "h", "f");
             patient(w, "m", "f");
         },
         QStringLiteral("m"), own},
        {"a family without a head",
         [&](auto &w) {
             family(w, "f", QVariant());
             patient(w, "h", "f");
             patient(w, "m", "f");
         },
         QStringLiteral("m"), own},
        {"an empty head id",
         [&](auto &w) {
             family(w, "f", "");
             patient(w, "h", "f");
             patient(w, "m", "f");
         },
         QStringLiteral("m"), own},
        {"the head asking for itself",
         [&](auto &w) {
             family(w, "f", "h");
             patient(w, "h", "f");
             patient(w, "m", "f");
         },
         QStringLiteral("h"),
         {QStringLiteral("h-own:h"), QStringLiteral("h-basic:h"), QStringLiteral("h-sup:h")}},
        {"a deleted head passes nothing on",
         [&](auto &w) {
             family(w, "f", "h");
             patient(w, "h", "f", true);
             patient(w, "m", "f");
         },
         QStringLiteral("m"), own},
        {"a head who left the family passes nothing on",
         [&](auto &w) {
             family(w, "f", "h");
             patient(w, "h", "other");
             patient(w, "m", "f");
         },
         QStringLiteral("m"), own},
        {"a deleted patient still inherits",
         [&](auto &w) {
             family(w, "f", "h");
             patient(w, "h", "f");
             patient(w, "m", "f", true);
         },
         QStringLiteral("m"), own + inherited},
        {"an unknown patient gets what it owns",
         [&](auto &w) {
             family(w, "f", "h");
             patient(w, "h", "f");
         },
         QStringLiteral("m"), own},
    };
    for (const auto &c : cases) {
        test::BillingStoreWorld w;
        headCoverages(w, QStringLiteral("h"));
        ownCoverages(w);
        c.household(w);
        EXPECT_EQ(lines(shownOf(test::run(w.coverages->getEffectiveForPatient(c.asking)))), lines(c.expected)) << c.name;
    }
    test::BillingStoreWorld w;
    ownCoverages(w);
    EXPECT_EQ(lines(shownOf(test::run(w.coverages->getForPatient(QStringLiteral("m"))))), lines(own));
}

TEST(BillingStores, ClaimsByPayer)
{
    test::BillingStoreWorld w;
    const auto save = [&](const QString &id, const std::optional<QString> &payer, int day, const QString &patient = "p1") {
        InsuranceClaim c;
        c.id = id;
        c.patientId = patient;
        c.claimDate = QDateTime(QDate(2026, 3, day), QTime(9, 0), Qt::UTC);
        c.status = QStringLiteral("draft");
        c.payerId = payer;
        test::run(w.claims->saveClaim(c));
    };
    save(QStringLiteral("none"), std::nullopt, 1);
    save(QStringLiteral("empty"), QString(), 2);
    save(QStringLiteral("tamin-1"), QStringLiteral("tamin"), 3);
    save(QStringLiteral("tamin-2"), QStringLiteral("tamin"), 5, QStringLiteral("p2"));
    save(QStringLiteral("tamin-gone"), QStringLiteral("tamin"), 4);
    test::run(w.claims->deleteClaim(QStringLiteral("tamin-gone")));
    const auto ids = [](const QList<InsuranceClaim> &claims) {
        QStringList out;
        for (const auto &c : claims)
            out << c.id;
        return lines(out);
    };
    EXPECT_EQ(ids(test::run(w.claims->getClaimsWithPayer())),
              lines({QStringLiteral("tamin-2"), QStringLiteral("tamin-1"), QStringLiteral("empty")}));
    EXPECT_EQ(ids(test::run(w.claims->getClaimsForPayer(QStringLiteral("tamin")))),
              lines({QStringLiteral("tamin-2"), QStringLiteral("tamin-1")}));
    EXPECT_EQ(ids(test::run(w.claims->getClaimsForPatient(QStringLiteral("p1")))),
              lines({QStringLiteral("tamin-1"), QStringLiteral("empty"), QStringLiteral("none")}));
}

TEST(BillingStores, LatestSubmissionPerClaim)
{
    test::BillingStoreWorld w;
    EXPECT_TRUE(test::run(w.submissions->latestByClaim({})).isEmpty());
    const auto pulled = [&](const QString &id, const QString &claim, const QString &status, const char *at,
                            bool deleted = false) {
        test::run(w.submissions->applyRemote(QJsonObject{{"id", id},
                                                         {"claim_id", claim},
                                                         {"response_status", status},
                                                         {"updated_at", QString::fromLatin1(at)},
                                                         {"deleted", deleted}}));
    };
    pulled(QStringLiteral("a-old"), QStringLiteral("A"), QStringLiteral("rejected"), "2026-03-01T09:00:00.000Z");
    pulled(QStringLiteral("a-new"), QStringLiteral("A"), QStringLiteral("accepted"), "2026-03-01T10:00:00.000Z");
    pulled(QStringLiteral("b-live"), QStringLiteral("B"), QStringLiteral("pending"), "2026-03-01T09:00:00.000Z");
    pulled(QStringLiteral("b-deleted"), QStringLiteral("B"), QStringLiteral("paid"), "2026-03-01T11:00:00.000Z", true);
    // two within one second: the one stored last counts as the later
    pulled(QStringLiteral("c-second"), QStringLiteral("C"), QStringLiteral("accepted"), "2026-03-01T09:00:00.900Z");
    pulled(QStringLiteral("c-first"), QStringLiteral("C"), QStringLiteral("rejected"), "2026-03-01T09:00:00.100Z");
    pulled(QStringLiteral("d-other"), QStringLiteral("D"), QStringLiteral("accepted"), "2026-03-01T09:00:00.000Z");

    const auto latest = test::run(w.submissions->latestByClaim(
        {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("no-submission")}));
    QStringList shown;
    for (const QString &claim : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")})
        shown << claim + QStringLiteral(" -> ") + latest.value(claim).id + QLatin1Char('/')
                + latest.value(claim).statusKey();
    EXPECT_EQ(lines(shown),
              lines({QStringLiteral("A -> a-new/accepted"), QStringLiteral("B -> b-live/pending"),
                     QStringLiteral("C -> c-first/rejected")}));
    EXPECT_EQ(latest.size(), 3);
    EXPECT_TRUE(test::run(w.submissions->latestByClaim({QStringLiteral("no-submission")})).isEmpty());
}

TEST(BillingStores, ContractsListedByKindThenName)
{
    test::BillingStoreWorld w;
    EXPECT_TRUE(test::run(w.contracts->getAll()).isEmpty());
    const auto save = [&](const QString &id, const QString &kind, const QString &nameEn, bool active = true) {
        PayerContract k;
        k.id = id;
        k.payerId = id;
        k.payerNameEn = nameEn;
        k.kind = kind;
        k.active = active;
        test::run(w.contracts->upsert(k));
    };
    save(QStringLiteral("s-dana"), QStringLiteral("supplementary"), QStringLiteral("Dana"));
    save(QStringLiteral("b-tamin"), QStringLiteral("basic"), QStringLiteral("Tamin"));
    save(QStringLiteral("s-asia"), QStringLiteral("supplementary"), QStringLiteral("Asia"), false);
    save(QStringLiteral("b-armed"), QStringLiteral("basic"), QStringLiteral("Armed Forces"));
    save(QStringLiteral("s-gone"), QStringLiteral("supplementary"), QStringLiteral("Alborz"));
    test::run(w.contracts->softDelete(QStringLiteral("s-gone")));
    QStringList ids;
    for (const auto &k : test::run(w.contracts->getAll()))
        ids << k.id + (k.active ? QString() : QStringLiteral(" (inactive)"));
    EXPECT_EQ(lines(ids),
              lines({QStringLiteral("b-armed"), QStringLiteral("b-tamin"), QStringLiteral("s-asia (inactive)"),
                     QStringLiteral("s-dana")}));
    // the entity carries the time of the last change
    EXPECT_EQ(test::run(w.contracts->getAll()).first().updatedAt.toUTC(),
              QDateTime(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC));
}
