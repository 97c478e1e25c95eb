#include "odontogram_world_fixture.h"

#include "core/errors/refusals.h"
#include "presentation/features/chart/chart_plan_action.h"
#include "presentation/features/treatment_plan/rules/completion_notice.h"
#include "presentation/shared/kit/app_notice.h"
#include "support/page_world.h"
#include "l10n/app_localizations.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

// The treatment plan store, failing the nth line save.
class FailingLines final : public TreatmentPlanRepository {
public:
    FailingLines(std::shared_ptr<TreatmentPlanRepository> inner, int failAt) : inner_(std::move(inner)), failAt_(failAt) { }
    QCoro::Task<QList<TreatmentPlan>> getPlansForPatient(QString p) override { return inner_->getPlansForPatient(p); }
    Stream<QList<TreatmentPlan>> watchPlansForPatient(QString p) override { return inner_->watchPlansForPatient(p); }
    QCoro::Task<QList<TreatmentPlanItem>> getItemsForPlan(QString id) override { return inner_->getItemsForPlan(id); }
    Stream<PlanChange> watchPlanChanges(QString p) override { return inner_->watchPlanChanges(p); }
    QCoro::Task<> savePlan(TreatmentPlan plan) override { return inner_->savePlan(plan); }
    QCoro::Task<> savePlanItem(TreatmentPlanItem item) override
    {
        if (++saves == failAt_)
            throw std::runtime_error("line save failed");
        return inner_->savePlanItem(item);
    }
    QCoro::Task<> updatePlanStatus(QString id, QString s) override { return inner_->updatePlanStatus(id, s); }
    QCoro::Task<> updateItemStatus(QString id, QString s) override { return inner_->updateItemStatus(id, s); }
    QCoro::Task<> updateItemAcceptance(QString id, QString a) override { return inner_->updateItemAcceptance(id, a); }
    QCoro::Task<> updateItemFee(QString id, double fee) override { return inner_->updateItemFee(id, fee); }
    QCoro::Task<> updateItemVisit(QString id, int visit) override { return inner_->updateItemVisit(id, visit); }
    QCoro::Task<> deletePlan(QString id) override { return inner_->deletePlan(id); }
    QCoro::Task<> deletePlanItem(QString id) override { return inner_->deletePlanItem(id); }
    QCoro::Task<> startVisit(QString id, int visit) override { return inner_->startVisit(id, visit); }
    int saves = 0;

private:
    std::shared_ptr<TreatmentPlanRepository> inner_;
    int failAt_;
};

// Three planned caries on 16, 26 and 36, the first with a composite under way on its surface (planned by
// default); a fee for D2391.
struct GenerationWorld : test::OdontogramWorld {
    explicit GenerationWorld(const QString &compositeStatus = QStringLiteral("PLANNED"))
    {
        chart(QStringLiteral("c16"), 16, QStringLiteral("O"), QStringLiteral("CARIES"), QStringLiteral("PLANNED"));
        chart(QStringLiteral("f16"), 16, QStringLiteral("O"), QStringLiteral("COMPOSITE"), compositeStatus, 1);
        chart(QStringLiteral("c26"), 26, QStringLiteral("O"), QStringLiteral("CARIES"), QStringLiteral("PLANNED"), 2);
        chart(QStringLiteral("c36"), 36, QStringLiteral("M"), QStringLiteral("CARIES"), QStringLiteral("PLANNED"), 3);
    }
    PlanGenerationStores generation()
    {
        PlanGenerationStores s;
        s.plans = plans;
        s.records = records;
        s.materials = materials;
        s.catalog = [] {
            return ProcedureCatalog(builtInProcedures(), {{QStringLiteral("D2391"), 150}});
        };
        return s;
    }
    QList<TreatmentPlan> patientPlans() { return test::run(plans->getPlansForPatient(QStringLiteral("p1"))); }
    QList<ClinicalRecord> caries()
    {
        QList<ClinicalRecord> out;
        for (const ClinicalRecord &r : test::run(records->getRecordsForPatient(QStringLiteral("p1"))))
            if (r.conditionCode == QLatin1String("CARIES"))
                out << r;
        return out;
    }
};

} // namespace

TEST(PlanGeneration, PlannedFindingsThatNothingTreatsBecomeOneProposedPlan)
{
    GenerationWorld w;
    const QList<ClinicalRecord> findings = w.caries();
    const PlanGeneration g = test::run(generatePlanFromChart(w.generation(), QStringLiteral("p1"), findings));
    EXPECT_EQ(g.added, 2); // the caries on 16 is treated by the composite planned on its surface
    const QList<TreatmentPlan> plans = w.patientPlans();
    ASSERT_EQ(plans.size(), 1);
    EXPECT_EQ(plans.first().id, g.planId);
    EXPECT_EQ(plans.first().status, QStringLiteral("Proposed"));
    EXPECT_EQ(plans.first().notes, QStringLiteral("Generated from odontogram"));
    const QList<TreatmentPlanItem> lines = test::run(w.plans->getItemsForPlan(*g.planId));
    ASSERT_EQ(lines.size(), 2);
    for (const TreatmentPlanItem &line : lines) {
        EXPECT_EQ(line.status, QStringLiteral("Planned"));
        EXPECT_EQ(line.acceptance, QStringLiteral("Undecided"));
        EXPECT_EQ(line.visitNumber, 1);
        EXPECT_EQ(line.procedureCode, QStringLiteral("D2391"));
        EXPECT_EQ(line.description, QStringLiteral("Composite filling — one surface"));
        EXPECT_EQ(line.fee, 150);
    }
    EXPECT_EQ(g.treated, 1);

    const PlanGeneration again = test::run(generatePlanFromChart(w.generation(), QStringLiteral("p1"), findings));
    EXPECT_EQ(again.added, 0);
    EXPECT_EQ(again.skipped, 3);
    EXPECT_EQ(again.treated, 1);
    EXPECT_FALSE(again.planId);
    EXPECT_EQ(w.patientPlans().size(), 1);
}

TEST(PlanGeneration, AFailedLineSaveLeavesNoPlanBehind)
{
    GenerationWorld w;
    w.chart(QStringLiteral("c46"), 46, QStringLiteral("O"), QStringLiteral("CARIES"), QStringLiteral("PLANNED"), 4);
    PlanGenerationStores s = w.generation();
    s.plans = std::make_shared<FailingLines>(w.plans, 3);
    const QList<ClinicalRecord> findings = w.caries();
    EXPECT_THROW(test::run(generatePlanFromChart(s, QStringLiteral("p1"), findings)), std::runtime_error);
    EXPECT_TRUE(w.patientPlans().isEmpty());
}

TEST(PlanGeneration, ThePageActionSaysWhatItDidAndOpensThePlans)
{
    GenerationWorld w(QStringLiteral("IN_PROGRESS"));
    test::PageHost host(QStringLiteral("en"), QSize(700, 400));
    host.show();
    QStringList pushed;
    auto request = [&](std::optional<QDateTime> asOf) {
        GeneratePlanRequest r;
        r.patientId = QStringLiteral("p1");
        r.liveRecords = test::run(w.records->getRecordsForPatient(QStringLiteral("p1")));
        r.asOf = asOf;
        r.stores = w.generation();
        r.push = [&](QString location) -> QCoro::Task<> {
            pushed << location;
            co_return;
        };
        return r;
    };
    auto notice = [&] {
        AppNotice *n = AppNotice::current(&host);
        return n ? n->message() : QString();
    };

    test::run(generatePlanFromChartPage(&host, request(w.day)));
    EXPECT_EQ(notice(), QStringLiteral("Switch to Today to edit the chart."));
    EXPECT_TRUE(pushed.isEmpty());
    EXPECT_TRUE(w.patientPlans().isEmpty());

    test::run(generatePlanFromChartPage(&host, request(std::nullopt)));
    EXPECT_EQ(notice(), QStringLiteral("Treatment plan created with 2 item(s)"));
    EXPECT_EQ(pushed, QStringList{QStringLiteral("/patients/p1/treatment-plans")});

    test::run(generatePlanFromChartPage(&host, request(std::nullopt)));
    EXPECT_EQ(notice(), QStringLiteral("Every planned finding is already on an open treatment plan."));
    EXPECT_EQ(pushed.size(), 2); // the plans open after every run

    GeneratePlanRequest none = request(std::nullopt);
    none.liveRecords.clear();
    test::run(generatePlanFromChartPage(&host, none));
    EXPECT_EQ(notice(), QStringLiteral("No planned findings to add."));
}

TEST(CompletionNotice, TellsWhatTheStockCouldGive)
{
    const auto en = lookupAppLocalizations(QLocale(QStringLiteral("en")));
    const auto fa = lookupAppLocalizations(QLocale(QStringLiteral("fa")));
    auto material = [](const char *name, int qty, int consumed) {
        TreatmentMaterial m;
        m.itemName = QString::fromLatin1(name);
        m.qty = qty;
        m.consumedQty = consumed;
        return m;
    };
    auto take = [](QList<TreatmentMaterial> takenShort, QList<TreatmentMaterial> notStocked) {
        MaterialTake t;
        t.takenShort = std::move(takenShort);
        t.notStocked = std::move(notStocked);
        return t;
    };
    struct Case {
        MaterialTake take;
        QString english;
    };
    const Case cases[] = {
        {take({}, {}), QStringLiteral("Procedure completed")},
        {take({material("Resin", 2, 0)}, {}),
         QStringLiteral("Procedure completed. None of 2 taken for \u2068Resin\u2069: out of stock.")},
        {take({material("Resin", 3, 1)}, {}),
         QStringLiteral("Procedure completed. Only 1 of 3 taken for \u2068Resin\u2069: stock ran short.")},
        {take({}, {material("A", 1, 0)}),
         QStringLiteral("Procedure completed. 1 material was not taken from stock: it is not in this device's inventory.")},
        {take({}, {material("A", 1, 0), material("B", 1, 0)}),
         QStringLiteral("Procedure completed. 2 materials were not taken from stock: they are not in this device's "
                        "inventory.")},
        {take({material("A", 3, 1)}, {material("B", 1, 0)}),
         QStringLiteral("Procedure completed. Stock ran short: less than planned was taken for 2 materials.")},
        {take({material("A", 3, 1), material("B", 2, 0)}, {}),
         QStringLiteral("Procedure completed. Stock ran short: less than planned was taken for 2 materials.")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(completionNotice(*en, c.take), c.english);
    EXPECT_EQ(completionNotice(*fa, take({}, {material("A", 1, 0), material("B", 1, 0)})),
              QStringLiteral("انجام درمان ثبت شد. ۲ ماده مصرفی از انبار برداشته نشد، چون در انبار این دستگاه نیست."));
}
