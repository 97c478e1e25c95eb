#include "../billing/billing_fixture.h"

#include "domain/insurance/insurance_estimator.h"

#include <gtest/gtest.h>

using namespace orvik;
using orvik::test::localAt;

namespace {

CoverageRule rule(const char *code, bool covered, std::optional<double> percent = std::nullopt,
                  std::optional<double> cap = std::nullopt)
{
    return {QString::fromLatin1(code), covered, percent, cap};
}

QList<EstimateLine> fees(std::initializer_list<double> list)
{
    QList<EstimateLine> lines;
    for (double fee : list)
        lines.append({QStringLiteral("D1"), fee, std::nullopt});
    return lines;
}

PatientCoverage coverage(const char *id, const char *payer, const char *holder, const char *kind = "supplementary")
{
    PatientCoverage c;
    c.id = QString::fromLatin1(id);
    c.payerId = QString::fromLatin1(payer);
    c.patientId = QString::fromLatin1(holder);
    c.kind = QString::fromLatin1(kind);
    return c;
}

PayerContract contract(const char *payer, bool active = true)
{
    PayerContract c;
    c.id = QStringLiteral("k-") + QString::fromLatin1(payer);
    c.payerId = QString::fromLatin1(payer);
    c.active = active;
    return c;
}

InsuranceClaim ceilingClaim(const char *id, const char *status, std::optional<double> share, const char *memberId,
                            QDateTime serviceDay, const char *payer = "asia", const char *patient = "p1")
{
    InsuranceClaim c = test::claim(id, status, share, patient);
    c.payerId = QString::fromLatin1(payer);
    if (memberId)
        c.memberId = QString::fromUtf8(memberId);
    c.dateOfService = serviceDay;
    return c;
}

PatientCoverage withExpiry(std::optional<QDate> expiry)
{
    PatientCoverage c = coverage("c", "asia", "p1");
    if (expiry)
        c.expiryDate = expiry->startOfDay();
    return c;
}

} // namespace

TEST(InsuranceEstimator, ScenarioTable)
{
    const ContractTerms share30{30, {}};
    struct Case {
        const char *name;
        QList<EstimateLine> lines;
        ContractTerms terms;
        EstimateLimits limits;
        QList<double> insurer; // per line
        double insurerTotal, patientTotal;
        bool byCeiling, byReferral;
    };
    const Case cases[] = {
        {"patient share 30", fees({100}), share30, {}, {70}, 70, 30, false, false},
        {"rule not covered", fees({100}), {30, {rule("D1", false)}}, {}, {0}, 0, 100, false, false},
        {"cap 40 at 50 %", fees({100}), {30, {rule("D1", true, 50, 40)}}, {}, {20}, 20, 80, false, false},
        {"first rule of the code wins", fees({100}), {30, {rule("D1", true, 10), rule("D1", false)}}, {}, {10}, 10, 90, false, false},
        {"other codes' rules do not apply", fees({100}), {30, {rule("D9", false)}}, {}, {70}, 70, 30, false, false},
        {"percent above 100 is 100, never more than the fee",
         fees({100}),
         {30, {rule("D1", true, 150)}},
         {},
         {100},
         100,
         0,
         false,
         false},
        {"negative cap counts as 0", fees({100}), {30, {rule("D1", true, 50, -5)}}, {}, {0}, 0, 100, false, false},
        {"ceiling shared over two lines", fees({100, 100}), share30, {100.0, std::nullopt}, {70, 30}, 100, 100, true, false},
        {"referral below the ceiling binds", fees({100, 100}), share30, {100.0, 50.0}, {50, 0}, 50, 150, false, true},
        {"ceiling below the referral binds", fees({100}), share30, {40.0, 60.0}, {40}, 40, 60, true, false},
        {"referral without a ceiling", fees({100}), share30, {std::nullopt, 10.0}, {10}, 10, 90, false, true},
        {"negative fee is 0", fees({-50}), share30, {}, {0}, 0, 0, false, false},
        {"negative ceiling acts as 0", fees({100}), share30, {-20.0, std::nullopt}, {0}, 0, 100, true, false},
        {"halves rounded away from zero", fees({0.15}), {50, {}}, {}, {0.08}, 0.08, 0.07, false, false},
        {"patient share above 100 gives the insurer nothing", fees({100}), {120, {}}, {}, {0}, 0, 100, false, false},
    };
    for (const Case &c : cases) {
        const InsuranceEstimate e = estimateClaim(c.lines, c.terms, c.limits);
        ASSERT_EQ(e.lines.size(), c.insurer.size()) << c.name;
        for (int i = 0; i < c.insurer.size(); ++i)
            EXPECT_EQ(e.lines[i].insurer, c.insurer[i]) << c.name << " line " << i;
        EXPECT_EQ(e.insurerTotal, c.insurerTotal) << c.name;
        EXPECT_EQ(e.patientTotal, c.patientTotal) << c.name;
        EXPECT_EQ(e.cappedByCeiling, c.byCeiling) << c.name;
        EXPECT_EQ(e.cappedByReferral, c.byReferral) << c.name;
    }
    // totals are rounded as they grow: ten lines of 0.1 at 100 % make exactly 1
    const InsuranceEstimate tenths = estimateClaim(fees({0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1}), {0, {}});
    EXPECT_EQ(tenths.insurerTotal, 1.0);

    PayerContract k = contract("asia");
    k.patientSharePercent = 130;
    k.coverageRules = QStringLiteral(R"([{"code":"D1","covered":false}])");
    const ContractTerms terms = ContractTerms::fromContract(k);
    EXPECT_EQ(terms.patientSharePercent, 100.0);
    ASSERT_EQ(terms.rules.size(), 1);
    EXPECT_FALSE(terms.rules[0].covered);
}

TEST(InsuranceEstimator, CoverageYears)
{
    struct Case {
        const char *name;
        std::optional<QDate> expiry;
        QDate day;
        PolicyCalendar calendar;
        QDate start, end;
    };
    const auto G = PolicyCalendar::gregorian;
    const auto J = PolicyCalendar::jalali;
    const Case cases[] = {
        {"gregorian policy year", QDate(2025, 3, 20), QDate(2024, 6, 1), G, QDate(2024, 3, 21), QDate(2025, 3, 21)},
        {"after the expiry: the last policy year", QDate(2025, 3, 20), QDate(2025, 6, 1), G, QDate(2024, 3, 21),
         QDate(2025, 3, 21)},
        {"on the expiry day", QDate(2025, 3, 20), QDate(2025, 3, 20), G, QDate(2024, 3, 21), QDate(2025, 3, 21)},
        {"years before the expiry", QDate(2027, 3, 20), QDate(2024, 6, 1), G, QDate(2024, 3, 21), QDate(2025, 3, 21)},
        {"29 February back to a common year", QDate(2028, 2, 29), QDate(2027, 6, 1), G, QDate(2027, 3, 1),
         QDate(2028, 3, 1)},
        {"30 Esfand 1403 back to 29 Esfand 1402", QDate(2025, 3, 20), QDate(2024, 6, 1), J, QDate(2024, 3, 20),
         QDate(2025, 3, 21)},
        {"31 Shahrivar stays 31 Shahrivar", QDate(2024, 9, 21), QDate(2024, 1, 10), J, QDate(2023, 9, 23),
         QDate(2024, 9, 22)},
        {"no expiry, jalali, early March", std::nullopt, QDate(2025, 3, 5), J, QDate(2024, 3, 20), QDate(2025, 3, 21)},
        {"no expiry, jalali, after Nowruz", std::nullopt, QDate(2025, 3, 21), J, QDate(2025, 3, 21), QDate(2026, 3, 21)},
        {"no expiry, gregorian", std::nullopt, QDate(2025, 3, 5), G, QDate(2025, 1, 1), QDate(2026, 1, 1)},
    };
    for (const Case &c : cases) {
        const CoverageYear y = coverageYearOf(withExpiry(c.expiry), c.day.startOfDay().addSecs(15 * 3600), c.calendar);
        EXPECT_EQ(y.start, c.start) << c.name;
        EXPECT_EQ(y.end, c.end) << c.name;
    }
    const CoverageYear y{QDate(2024, 3, 21), QDate(2025, 3, 21)};
    EXPECT_TRUE(y.contains(localAt(2024, 3, 21, 0, 0)));
    EXPECT_TRUE(y.contains(localAt(2025, 3, 20, 23, 59)));
    EXPECT_FALSE(y.contains(localAt(2025, 3, 21, 0, 0)));
    EXPECT_FALSE(y.contains(localAt(2024, 3, 20, 23, 59)));
    EXPECT_EQ(clinicPolicyCalendar(), PolicyCalendar::jalali);
}

TEST(InsuranceEstimator, RemainingCeiling)
{
    PatientCoverage c = coverage("c", "asia", "p1");
    c.memberId = QStringLiteral("AB-12");
    c.annualCeiling = 1000;
    const QDateTime date = localAt(2026, 6, 1);
    const QDateTime inYear = localAt(2026, 2, 1);

    const QList<InsuranceClaim> household = {
        ceilingClaim("h1", "submitted", 200, "ab 12", inYear),
        ceilingClaim("h2", "denied", 100, "AB12", inYear),
        ceilingClaim("h3", "submitted", std::nullopt, "AB12", inYear),
        ceilingClaim("h4", "paid", 0, "AB12", inYear),
        ceilingClaim("h5", "draft", 50, "", inYear), // blank member number: counts from the household list
        ceilingClaim("h6", "paid", 70, "AB12", localAt(2025, 12, 31)), // another policy year
        ceilingClaim("editing", "draft", 90, "AB12", inYear),
        ceilingClaim("h8", "submitted", 90, "AB12", inYear, "dana"),
        ceilingClaim("h9", "submitted", -40, "AB12", inYear),
    };
    const QList<InsuranceClaim> payer = {
        household[0], // counted once
        ceilingClaim("q1", "submitted", 500, nullptr, inYear, "asia", "p7"), // blank: not from the payer's list
        ceilingClaim("q2", "paid", 30, "ab/12", inYear, "asia", "p7"),
        ceilingClaim("q3", "paid", 25, "ZZ", inYear, "asia", "p1"),
    };
    EXPECT_EQ(remainingCeiling(date, PolicyCalendar::gregorian, household, c, payer, false, QStringLiteral("editing")),
              720.0);
    EXPECT_EQ(remainingCeiling(date, PolicyCalendar::gregorian, household, c, payer, true, QStringLiteral("editing")), 695.0)
        << "the sole coverage of its insurer also counts the holder's claims under other numbers";
    EXPECT_EQ(remainingCeiling(date, PolicyCalendar::gregorian, household, c, payer, false), 630.0);

    InsuranceClaim big = ceilingClaim("big", "submitted", 5000, "AB12", inYear);
    EXPECT_EQ(remainingCeiling(date, PolicyCalendar::gregorian, {big}, c, {}, false), 0.0) << "never below 0";
    c.annualCeiling.reset();
    EXPECT_FALSE(remainingCeiling(date, PolicyCalendar::gregorian, household, c, payer, false));
}

TEST(InsuranceEstimator, MemberNumbersAndBilledCoverage)
{
    EXPECT_EQ(memberNumberKey(QStringLiteral(" ۱۲-ab_C/d.e\tF ")), QStringLiteral("12abcdef"));
    EXPECT_EQ(memberNumberKey(QStringLiteral("١٢AB")), QStringLiteral("12ab"));
    EXPECT_EQ(memberNumberKey(std::nullopt), QString());
    EXPECT_EQ(memberNumberKey(QStringLiteral("-_/.")), QString());

    PatientCoverage asia = coverage("a", "asia", "p1");
    asia.memberId = QStringLiteral("X-1");
    struct Case {
        const char *name;
        const char *payer;
        const char *member;
        const char *patient;
        bool covered, sole, want;
    };
    const Case cases[] = {
        {"same number", "asia", "x1", "p1", false, false, true},
        {"other payer", "dana", "x1", "p1", true, true, false},
        {"blank number: the caller's answer", "asia", nullptr, "p1", true, false, true},
        {"blank number from the payer's list", "asia", " ", "p1", false, false, false},
        {"other number", "asia", "x2", "p1", true, false, false},
        {"other number, sole coverage of its holder", "asia", "x2", "p1", true, true, true},
        {"other number, sole coverage of someone else", "asia", "x2", "p2", true, true, false},
    };
    for (const Case &c : cases) {
        InsuranceClaim k = ceilingClaim("k", "submitted", 1, c.member, localAt(2026, 1, 1), c.payer, c.patient);
        EXPECT_EQ(claimBilledUnder(k, asia, c.covered, c.sole), c.want) << c.name;
    }
    InsuranceClaim noPayer = ceilingClaim("k", "submitted", 1, "x1", localAt(2026, 1, 1));
    noPayer.payerId.reset();
    EXPECT_FALSE(claimBilledUnder(noPayer, asia));

    PatientCoverage asiaBlank = coverage("b", "asia", "p1");
    PatientCoverage asiaOther = coverage("o", "asia", "p1");
    asiaOther.memberId = QStringLiteral("Y");
    const auto idOf = [](const std::optional<PatientCoverage> &c) { return c ? c->id : QStringLiteral("none"); };
    const QDateTime day = localAt(2026, 1, 1);
    EXPECT_EQ(idOf(billedCoverageOf(ceilingClaim("k", "paid", 1, "x 1", day), {asiaBlank, asia})), QStringLiteral("a"))
        << "a matching number first";
    EXPECT_EQ(idOf(billedCoverageOf(ceilingClaim("k", "paid", 1, nullptr, day), {asiaOther, asiaBlank})), QStringLiteral("o"))
        << "then the first the claim may have been billed under";
    EXPECT_EQ(idOf(billedCoverageOf(ceilingClaim("k", "paid", 1, "Q", day), {asiaOther, coverage("d", "dana", "p1")})),
              QStringLiteral("o"))
        << "the one coverage of that payer, held by the claim's patient";
    EXPECT_EQ(idOf(billedCoverageOf(ceilingClaim("k", "paid", 1, "Q", day, "asia", "p2"), {asiaOther})),
              QStringLiteral("none"));
    EXPECT_EQ(idOf(billedCoverageOf(ceilingClaim("k", "paid", 1, "Q", day), {asiaOther, asia})), QStringLiteral("none"));
}

TEST(InsuranceEstimator, ContractsBadgesAndFamilies)
{
    const QList<PayerContract> contracts = {contract("tamin", false), contract("tamin"), contract("salamat")};
    PatientCoverage basic = coverage("basic", "tamin", "p1", "basic");
    PatientCoverage supplementary = coverage("supp", "asia", "p1", "supplementary");
    PatientCoverage inactive = coverage("off", "salamat", "p1", "supplementary");
    inactive.active = false;

    EXPECT_EQ(resolveContract(basic, contracts)->id, QStringLiteral("k-tamin"));
    EXPECT_TRUE(resolveContract(basic, contracts)->active) << "an inactive contract is passed over";
    EXPECT_FALSE(resolveContract(supplementary, contracts));

    const auto badge = coverageBadgeFor({supplementary, inactive, basic}, contracts);
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->coverage.id, QStringLiteral("basic")) << "a contract (2) beats a supplementary kind (1)";
    EXPECT_TRUE(badge->hasContract);
    const auto onlyUncontracted = coverageBadgeFor({supplementary, coverage("b2", "dana", "p1", "basic")}, contracts);
    EXPECT_EQ(onlyUncontracted->coverage.id, QStringLiteral("supp"));
    EXPECT_FALSE(onlyUncontracted->hasContract);
    EXPECT_FALSE(coverageBadgeFor({inactive}, contracts));

    const QDateTime today = localAt(2026, 5, 20);
    PatientCoverage expired = coverage("exp", "salamat", "p1", "basic");
    expired.expiryDate = localAt(2026, 5, 19, 18);
    PatientCoverage endsToday = coverage("today", "salamat", "p1", "basic");
    endsToday.expiryDate = localAt(2026, 5, 20, 0, 0);
    EXPECT_TRUE(coverageInForce(endsToday, today));
    EXPECT_FALSE(coverageInForce(expired, today));
    const auto pairs = contractedPairs({expired, supplementary, endsToday, inactive, basic}, contracts, today);
    ASSERT_EQ(pairs.size(), 2);
    EXPECT_EQ(pairs[0].coverage.id, QStringLiteral("today"));
    EXPECT_EQ(pairs[0].contract.id, QStringLiteral("k-salamat"));
    EXPECT_EQ(pairs[1].coverage.id, QStringLiteral("basic"));

    PatientCoverage own = coverage("own", "asia", "p1");
    PatientCoverage familyWide = coverage("fam", "tamin", "p2");
    familyWide.coversFamily = true;
    PatientCoverage personal = coverage("pers", "dana", "p3");
    PatientCoverage otherFamily = coverage("other", "sina", "p4");
    otherFamily.coversFamily = true;
    const QHash<QString, QString> familyOf = {{QStringLiteral("p1"), QStringLiteral("F")},
                                              {QStringLiteral("p2"), QStringLiteral("F")},
                                              {QStringLiteral("p3"), QStringLiteral("F")},
                                              {QStringLiteral("p4"), QStringLiteral("G")}};
    const QList<PatientCoverage> all = {familyWide, own, personal, otherFamily};
    QStringList ids;
    for (const PatientCoverage &c : effectiveCoverages(all, QStringLiteral("F"), familyOf, QStringLiteral("p1")))
        ids.append(c.id);
    EXPECT_EQ(ids, (QStringList{QStringLiteral("fam"), QStringLiteral("own")}));
    EXPECT_EQ(effectiveCoverages(all, std::nullopt, familyOf, QStringLiteral("p1")).size(), 1);
    EXPECT_EQ(effectiveCoverages(all, QString(), familyOf, QStringLiteral("p1")).size(), 1);
}
