#include "core/logging/app_logger.h"
#include "presentation/features/treatment_plan/rules/plan_findings.h"
#include "presentation/features/treatment_plan/rules/plan_insurance.h"

#include "support/test_env.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace orvik;

namespace {

const QDateTime kJune1 = QDateTime(QDate(2025, 6, 1), QTime(10, 0));

ClinicalRecord finding(const QString &id, int tooth, const QString &condition, const QString &status = "PLANNED",
                       const QDateTime &at = QDateTime(QDate(2025, 1, 10), QTime(9, 0)))
{
    ClinicalRecord r;
    r.id = id;
    r.patientId = QStringLiteral("p1");
    r.toothNumber = tooth;
    r.surfaceId = QStringLiteral("O");
    r.conditionCode = condition;
    r.status = status;
    r.dateRecorded = at;
    return r;
}

TreatmentPlanItem line(const QString &id, const QString &plan, std::optional<int> tooth, const QString &code,
                       double fee = 100, const QString &status = "Planned", const QString &acceptance = "Undecided")
{
    TreatmentPlanItem i;
    i.id = id;
    i.planId = plan;
    i.toothNumber = tooth;
    i.procedureCode = code;
    i.fee = fee;
    i.status = status;
    i.acceptance = acceptance;
    return i;
}

TreatmentPlan plan(const QString &id, const QDateTime &created)
{
    TreatmentPlan p;
    p.id = id;
    p.patientId = QStringLiteral("p1");
    p.createdAt = created;
    return p;
}

// Reads over fixed lists, each call noted.
struct ChartWorld {
    QList<ClinicalRecord> records;
    QList<TreatmentPlan> plans;
    QHash<QString, QList<TreatmentPlanItem>> items;
    QString failItemsOf;
    QStringList calls;

    ChartAndPlansReads reads()
    {
        ChartAndPlansReads r;
        r.records = [this](QString) -> QCoro::Task<QList<ClinicalRecord>> {
            calls << QStringLiteral("records");
            co_return records;
        };
        r.plans = [this](QString) -> QCoro::Task<QList<TreatmentPlan>> {
            calls << QStringLiteral("plans");
            co_return plans;
        };
        r.items = [this](QString planId) -> QCoro::Task<QList<TreatmentPlanItem>> {
            calls << QStringLiteral("items ") + planId;
            if (planId == failItemsOf)
                throw std::runtime_error("unreadable");
            co_return items.value(planId);
        };
        return r;
    }
};

} // namespace

// What the findings card lists: the chart's untreated problems that neither this plan nor another of the
// patient's plans addresses.
TEST(PlanFindings, ProblemsThatNoPlanAddresses)
{
    const QDateTime planMade(QDate(2025, 2, 1), QTime(9, 0));
    const struct {
        const char *name;
        QList<ClinicalRecord> records;
        QList<TreatmentPlanItem> ownLines;
        QList<TreatmentPlanItem> otherLines;
        QStringList listed; // record ids
    } rows[] = {
        {"a caries with no line anywhere", {finding("r16", 16, "CARIES")}, {}, {}, {"r16"}},
        {"another plan has its line", {finding("r16", 16, "CARIES")}, {}, {line("o1", "other", 16, "D2391")}, {}},
        {"another plan's line is on another tooth", {finding("r16", 16, "CARIES")}, {},
         {line("o1", "other", 26, "D2391")}, {"r16"}},
        {"this plan's own line", {finding("r16", 16, "CARIES")}, {line("l1", "this", 16, "D2391")}, {}, {}},
        {"a completed line of another plan not yet on the chart", {finding("r16", 16, "CARIES")}, {},
         {line("o1", "other", 16, "D2391", 100, "Completed")}, {}},
        {"a completed line the chart has since recorded",
         {finding("r16", 16, "CARIES"), finding("done", 16, "COMPOSITE", "COMPLETED", planMade.addDays(3))}, {},
         {line("o1", "other", 16, "D2391", 100, "Completed")}, {"r16"}},
        {"watched and completed problems are not listed",
         {finding("w", 16, "CARIES", "WATCH"), finding("c", 26, "CARIES", "COMPLETED")}, {}, {}, {}},
        {"listed by tooth", {finding("r36", 36, "CARIES"), finding("r16", 16, "FRACTURE")}, {}, {},
         {"r16", "r36"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QList<ClinicalRecord> listed =
            findingsMissingFromPlans(row.records, row.ownLines, row.otherLines, {{QStringLiteral("other"), planMade}});
        QStringList ids;
        for (const ClinicalRecord &r : listed)
            ids << r.id;
        EXPECT_EQ(ids, row.listed);
    }
}

// The card reads the chart once; without records the plans are never read, and a failure while gathering
// the other plans keeps what came before it.
TEST(PlanFindings, TheChartAndTheOtherPlansAreReadOnce)
{
    {
        ChartWorld w;
        w.plans = {plan("this", kJune1), plan("other", kJune1)};
        const ChartAndPlans read = test::run(loadChartAndPlans(w.reads(), "p1", "this"));
        EXPECT_TRUE(read.records.isEmpty());
        EXPECT_EQ(w.calls, QStringList{"records"});
    }
    {
        ChartWorld w;
        w.records = {finding("r16", 16, "CARIES")};
        w.plans = {plan("a", kJune1.addDays(-9)), plan("this", kJune1), plan("b", kJune1.addDays(-5)),
                   plan("c", kJune1.addDays(-2))};
        w.items.insert("a", {line("a1", "a", 16, "D2391")});
        w.items.insert("this", {line("t1", "this", 26, "D2391")});
        w.failItemsOf = QStringLiteral("b");
        const ChartAndPlans read = test::run(loadChartAndPlans(w.reads(), "p1", "this"));
        EXPECT_EQ(w.calls, (QStringList{"records", "plans", "items a", "items b"}));
        ASSERT_EQ(read.otherLines.size(), 1);
        EXPECT_EQ(read.otherLines.first().id, QStringLiteral("a1"));
        EXPECT_EQ(read.planCreatedAt.value("a"), kJune1.addDays(-9));
        EXPECT_FALSE(read.planCreatedAt.contains("this"));
    }
}

// Only the work still to do is estimated: completed and declined lines stay out; each line is named by the
// charge its completion posts.
TEST(PlanInsurance, EstimateLinesAreTheWorkStillToDo)
{
    const QList<EstimateLine> lines = planEstimateLines({
        line("l1", "t", 16, "D2391", 120),
        line("l2", "t", 26, "D2740", 900, "Completed"),
        line("l3", "t", 36, "D3330", 700, "Planned", "Declined"),
        line("l4", "t", std::nullopt, "D1110", 80, "In-Progress", "Accepted"),
    });
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].code, QStringLiteral("D2391"));
    EXPECT_DOUBLE_EQ(lines[0].fee, 120);
    EXPECT_EQ(lines[0].sourceId, QStringLiteral("tp-l1"));
    EXPECT_EQ(lines[1].sourceId, QStringLiteral("tp-l4"));
}

namespace {

PatientCoverage coverage(const QString &id, const QString &holder, const QString &payer,
                         std::optional<QString> member = std::nullopt, bool family = false,
                         std::optional<double> ceiling = std::nullopt)
{
    PatientCoverage c;
    c.id = id;
    c.patientId = holder;
    c.payerId = payer;
    c.payerNameEn = payer + QStringLiteral(" Insurance");
    c.payerNameFa = QStringLiteral("بیمه ") + payer;
    c.kind = QStringLiteral("supplementary");
    c.memberId = std::move(member);
    c.coversFamily = family;
    c.annualCeiling = ceiling;
    return c;
}

PayerContract contract(const QString &payer, double patientPercent = 30)
{
    PayerContract c;
    c.id = QStringLiteral("k-") + payer;
    c.payerId = payer;
    c.payerNameEn = payer + QStringLiteral(" Insurance");
    c.kind = QStringLiteral("supplementary");
    c.patientSharePercent = patientPercent;
    return c;
}

InsuranceClaim claim(const QString &id, const QString &patient, const QString &payer, const QString &status,
                     double insurerShare, const QDateTime &date, const QStringList &sources = {})
{
    InsuranceClaim c;
    c.id = id;
    c.patientId = patient;
    c.payerId = payer;
    c.status = status;
    c.claimDate = date;
    c.insurerShare = insurerShare;
    QStringList parts;
    for (const QString &source : sources)
        parts << QStringLiteral(R"({"code":"D2391","description":"Filling","fee":100.0,"source":"%1"})").arg(source);
    c.proceduresList = QStringLiteral("[") + parts.join(QLatin1Char(',')) + QStringLiteral("]");
    return c;
}

Patient member(const QString &id, std::optional<QString> family)
{
    Patient p;
    p.id = id;
    p.firstName = id;
    p.lastName = QStringLiteral("Karimi");
    p.familyId = std::move(family);
    return p;
}

// The stores behind a basis, as fixed lists; every read noted.
struct InsuranceWorld {
    QList<PatientCoverage> coverages;
    QList<PayerContract> contracts{contract("alborz")};
    QHash<QString, QList<InsuranceClaim>> claimsOf; // by patient
    QHash<QString, QList<InsuranceClaim>> claimsTo; // by payer
    QList<Patient> patients{member("p1", std::nullopt)};
    std::optional<Family> family;
    bool familyFails = false;
    bool claimsFail = false;
    QStringList calls;

    PlanInsuranceReads reads()
    {
        PlanInsuranceReads r;
        r.effectiveCoverages = [this](QString) -> QCoro::Task<QList<PatientCoverage>> { co_return coverages; };
        r.contracts = [this]() -> QCoro::Task<QList<PayerContract>> { co_return contracts; };
        r.claimsOfPatient = [this](QString id) -> QCoro::Task<QList<InsuranceClaim>> {
            calls << QStringLiteral("claims of ") + id;
            if (claimsFail)
                throw std::runtime_error("claims unreadable");
            co_return claimsOf.value(id);
        };
        r.claimsOfPayer = [this](QString id) -> QCoro::Task<QList<InsuranceClaim>> {
            calls << QStringLiteral("claims to ") + id;
            co_return claimsTo.value(id);
        };
        r.patient = [this](QString id) -> QCoro::Task<std::optional<Patient>> {
            for (const Patient &p : patients)
                if (p.id == id)
                    co_return p;
            co_return std::nullopt;
        };
        r.familyMembers = [this](std::optional<QString> familyId) -> QCoro::Task<QList<Patient>> {
            QList<Patient> out;
            for (const Patient &p : patients)
                if (p.familyId == familyId)
                    out << p;
            co_return out;
        };
        r.family = [this](QString) -> QCoro::Task<std::optional<Family>> {
            if (familyFails)
                throw std::runtime_error("family unreadable");
            co_return family;
        };
        r.now = [] { return kJune1; };
        return r;
    }
};

Family household(const QString &head)
{
    Family f;
    f.id = QStringLiteral("f1");
    f.headOfHouseholdPatientId = head;
    return f;
}

} // namespace

// Which insurers are estimated and which lines they leave out.
TEST(PlanInsurance, OneEstimatePerContractedInsurerWithTheClaimedLinesLeftOut)
{
    const QList<EstimateLine> lines = planEstimateLines(
        {line("l1", "t", 16, "D2391", 100), line("l2", "t", 26, "D2391", 200), line("l3", "t", 36, "D2391", 300)});
    const struct {
        const char *name;
        QList<PatientCoverage> coverages;
        QList<PayerContract> contracts;
        QList<InsuranceClaim> ownClaims;
        QList<int> billed; // per estimate, lines left out
        QList<double> patientTotals;
        bool alone;
    } rows[] = {
        {"no coverage", {}, {contract("alborz")}, {}, {}, {}, false},
        {"a payer without a contract", {coverage("c1", "p1", "dana")}, {contract("alborz")}, {}, {}, {}, false},
        {"one contracted insurer, nothing claimed", {coverage("c1", "p1", "alborz")}, {contract("alborz")}, {},
         {0}, {180}, false},
        {"a submitted claim bills a line",
         {coverage("c1", "p1", "alborz")},
         {contract("alborz")},
         {claim("cl1", "p1", "alborz", "submitted", 70, kJune1.addDays(-3), {"tp-l2"})},
         {1},
         {120},
         false},
        {"a denied claim keeps its lines",
         {coverage("c1", "p1", "alborz")},
         {contract("alborz")},
         {claim("cl1", "p1", "alborz", "denied", 70, kJune1.addDays(-3), {"tp-l2"})},
         {0},
         {180},
         false},
        {"every line claimed",
         {coverage("c1", "p1", "alborz")},
         {contract("alborz")},
         {claim("cl1", "p1", "alborz", "paid", 70, kJune1.addDays(-3), {"tp-l1", "tp-l2", "tp-l3"})},
         {3},
         {0},
         false},
        {"two contracted insurers, each as if billed alone",
         {coverage("c1", "p1", "alborz"), coverage("c2", "p1", "dana")},
         {contract("alborz"), contract("dana", 50)},
         {},
         {0, 0},
         {180, 300},
         true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        InsuranceWorld w;
        w.coverages = row.coverages;
        w.contracts = row.contracts;
        w.claimsOf.insert("p1", row.ownClaims);
        const PlanInsuranceBasis basis = test::run(loadPlanInsuranceBasis(w.reads(), "p1"));
        const QList<PayerEstimate> estimates = basis.payerEstimates(lines, false);
        ASSERT_EQ(estimates.size(), row.billed.size());
        for (int i = 0; i < estimates.size(); ++i) {
            EXPECT_EQ(estimates[i].alreadyBilled, row.billed[i]);
            EXPECT_NEAR(estimates[i].estimate.patientTotal, row.patientTotals[i], 0.001);
            EXPECT_EQ(estimates[i].billedAlone, row.alone);
        }
        if (row.billed.isEmpty()) {
            EXPECT_TRUE(w.calls.isEmpty()) << "no claim is read without a contracted insurer";
        }
        EXPECT_TRUE(basis.payerEstimates({}, false).isEmpty());
    }
    InsuranceWorld named;
    named.coverages = {coverage("c1", "p1", "alborz")};
    const PlanInsuranceBasis basis = test::run(loadPlanInsuranceBasis(named.reads(), "p1"));
    EXPECT_EQ(basis.payerEstimates(lines, true).first().payerName, QStringLiteral("بیمه alborz"));
    EXPECT_EQ(basis.payerEstimates(lines, false).first().payerName, QStringLiteral("alborz Insurance"));
}

// The household's claims count against a family policy's ceiling when the policy reaches the household.
TEST(PlanInsurance, TheHouseholdsClaimsCountForAFamilyPolicyThatReachesIt)
{
    const InsuranceClaim siblingClaim = claim("s1", "p2", "alborz", "paid", 400, kJune1.addDays(-10));
    const InsuranceClaim ownClaim = claim("o1", "p1", "alborz", "paid", 100, kJune1.addDays(-12));
    const struct {
        const char *name;
        PatientCoverage coverage;
        std::optional<QString> head;
        double left;
    } rows[] = {
        {"the head's family policy reaching the patient", coverage("c1", "p3", "alborz", std::nullopt, true, 1000),
         QStringLiteral("p3"), 500},
        {"the patient's own family policy, the patient heads the family",
         coverage("c1", "p1", "alborz", std::nullopt, true, 1000), QStringLiteral("p1"), 500},
        {"the patient's own family policy, someone else heads the family",
         coverage("c1", "p1", "alborz", std::nullopt, true, 1000), QStringLiteral("p3"), 900},
        {"a policy of the patient alone", coverage("c1", "p1", "alborz", std::nullopt, false, 1000),
         QStringLiteral("p1"), 900},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        InsuranceWorld w;
        w.coverages = {row.coverage};
        w.patients = {member("p1", "f1"), member("p2", "f1"), member("p3", "f1")};
        w.family = household(*row.head);
        w.claimsOf.insert("p1", {ownClaim});
        w.claimsOf.insert("p2", {siblingClaim});
        const PlanInsuranceBasis basis = test::run(loadPlanInsuranceBasis(w.reads(), "p1"));
        EXPECT_EQ(basis.familyHeadId, row.coverage.coversFamily ? row.head : std::nullopt);
        ASSERT_EQ(basis.pairs.size(), 1);
        EXPECT_EQ(basis.ceilingLeft(row.coverage, kJune1), row.left);
    }
}

// A failed family read loses only the head (and says so in the log); any other failed read fails the basis.
TEST(PlanInsurance, OnlyTheFamilyReadIsForgiven)
{
    InsuranceWorld w;
    w.coverages = {coverage("c1", "p1", "alborz", std::nullopt, true, 1000)};
    w.patients = {member("p1", "f1"), member("p2", "f1")};
    w.familyFails = true;
    const PlanInsuranceBasis basis = test::run(loadPlanInsuranceBasis(w.reads(), "p1"));
    EXPECT_EQ(basis.pairs.size(), 1);
    EXPECT_FALSE(basis.familyHeadId.has_value());
    bool logged = false;
    for (const QString &entry : AppLogger::recentLines())
        logged = logged
            || (entry.contains(QStringLiteral("PlanInsurance"))
                && entry.contains(QStringLiteral("family head read failed: family unreadable")));
    EXPECT_TRUE(logged);
    EXPECT_EQ(basis.payerEstimates(planEstimateLines({line("l1", "t", 16, "D2391", 100)}), false).size(), 1);

    InsuranceWorld failing;
    failing.coverages = {coverage("c1", "p1", "alborz")};
    failing.claimsFail = true;
    EXPECT_THROW(test::run(loadPlanInsuranceBasis(failing.reads(), "p1")), std::runtime_error);
}

// The ceiling runs by Jalali policy years; an insurer's other claims are read only for a coverage with a
// member number, once per insurer.
TEST(PlanInsurance, TheCeilingFollowsTheJalaliYearAndTheMemberNumber)
{
    const struct {
        const char *name;
        QDateTime claimed;
        double left;
    } rows[] = {
        {"1 Farvardin 1404, this policy year", QDateTime(QDate(2025, 3, 21), QTime(10, 0)), 300},
        {"29 Esfand 1403, the year before", QDateTime(QDate(2025, 3, 20), QTime(10, 0)), 1000},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        InsuranceWorld w;
        const PatientCoverage held = coverage("c1", "p1", "alborz", std::nullopt, false, 1000);
        w.coverages = {held};
        w.claimsOf.insert("p1", {claim("o1", "p1", "alborz", "paid", 700, row.claimed)});
        const PlanInsuranceBasis basis = test::run(loadPlanInsuranceBasis(w.reads(), "p1"));
        EXPECT_EQ(basis.calendar, PolicyCalendar::jalali);
        EXPECT_EQ(basis.ceilingLeft(held, kJune1), row.left);
        EXPECT_FALSE(w.calls.contains(QStringLiteral("claims to alborz")));
    }
    InsuranceWorld w;
    const PatientCoverage first = coverage("c1", "p1", "alborz", QStringLiteral("AB-12/3"), false, 1000);
    const PatientCoverage second = coverage("c2", "p1", "alborz", QStringLiteral("ab ۱۲۳"), false, 1000);
    w.coverages = {first, second};
    // a claim of another patient under the same member number counts against the ceiling
    w.claimsTo.insert("alborz", {claim("x1", "p9", "alborz", "paid", 250, kJune1.addDays(-5))});
    w.claimsTo["alborz"].first().memberId = QStringLiteral("ab.12_3");
    const PlanInsuranceBasis basis = test::run(loadPlanInsuranceBasis(w.reads(), "p1"));
    EXPECT_EQ(w.calls.count(QStringLiteral("claims to alborz")), 1);
    EXPECT_EQ(basis.ceilingLeft(first, kJune1), 750);
    EXPECT_EQ(basis.ceilingLeft(second, kJune1), 750);
}
