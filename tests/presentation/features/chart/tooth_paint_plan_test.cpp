#include "presentation/features/chart/rules/tooth_paint_plan.h"

#include "data/local/config/clinic_config.h"
#include "l10n/app_localizations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace orvik;

namespace {

const QDateTime kDay = QDateTime::fromSecsSinceEpoch(1767225600);

// A record of tooth 16 (unless told otherwise), charted `minutes` after the first day.
ClinicalRecord rec(const char *id, const char *surface, const char *code, const char *status, int minutes = 0,
                   int tooth = 16)
{
    ClinicalRecord r;
    r.id = QString::fromLatin1(id);
    r.patientId = QStringLiteral("p1");
    r.toothNumber = tooth;
    r.surfaceId = QString::fromLatin1(surface);
    r.conditionCode = QString::fromLatin1(code);
    r.status = QString::fromLatin1(status);
    r.dateRecorded = kDay.addSecs(minutes * 60);
    return r;
}

QStringList ids(const QList<ClinicalRecord> &records)
{
    QStringList out;
    for (const ClinicalRecord &r : records)
        out << r.id;
    return out;
}

// "RRGGBB@alpha" with alpha to two places, "-" for none.
QString paint(const std::optional<QColor> &c)
{
    if (!c)
        return QStringLiteral("-");
    return QString::number(c->rgb() & 0xFFFFFF, 16).toUpper().rightJustified(6, QLatin1Char('0')) + QLatin1Char('@')
        + QString::number(std::round(c->alphaF() * 100) / 100.0);
}

QString surfaces(const ToothPaintPlan &plan)
{
    QStringList out;
    for (const auto &[code, p] : plan.surfaces)
        out << code + QLatin1Char(':') + paint(p.fill) + QLatin1Char('/') + paint(p.proposed) + QLatin1Char('/')
                + paint(p.flagged);
    return out.join(QLatin1Char(' '));
}

QString rings(const ToothPaintPlan &plan)
{
    QStringList out;
    for (const QColor &c : plan.rings)
        out << paint(c);
    return out.join(QLatin1Char(' '));
}

QString markers(const ToothPaintPlan &plan)
{
    QStringList out;
    for (const ToothMarker &m : plan.markers)
        out << m.conditionCode + QLatin1Char(':') + QString::number(static_cast<int>(m.look));
    return out.join(QLatin1Char(' '));
}

QString cross(const ToothPaintPlan &plan)
{
    return plan.cross ? paint(plan.cross->color) + QLatin1Char(':') + QString::number(static_cast<int>(plan.cross->look))
                      : QStringLiteral("-");
}

const QString kAllFive = QStringLiteral("M D O B L");

QString surfaceCodes(const ToothPaintPlan &plan)
{
    QStringList out;
    for (const auto &[code, p] : plan.surfaces)
        out << code;
    return out.join(QLatin1Char(' '));
}

} // namespace

TEST(ToothPaintPlan, WhatTheChartShowsOnATooth)
{
    struct Case {
        const char *name;
        QList<ClinicalRecord> records;
        std::function<void(const ToothPaintPlan &)> check;
    };
    const std::vector<Case> cases{
        {"no records", {},
         [](const ToothPaintPlan &p) {
             EXPECT_TRUE(p.surfaces.isEmpty());
             EXPECT_TRUE(p.rings.isEmpty());
             EXPECT_FALSE(p.cross);
             EXPECT_FALSE(p.gone);
             EXPECT_TRUE(p.markers.isEmpty());
             EXPECT_TRUE(p.records.isEmpty());
         }},
        {"an existing composite",
         {rec("c", "O", "COMPOSITE", "EXISTING")},
         [](const ToothPaintPlan &p) {
             EXPECT_EQ(surfaces(p), QStringLiteral("O:42A5F5@0.7/-/-"));
             EXPECT_EQ(ids(p.records), QStringList{QStringLiteral("c")});
         }},
        {"a planned caries over a completed composite",
         {rec("caries", "O", "CARIES", "PLANNED"), rec("c", "O", "COMPOSITE", "COMPLETED", 5)},
         [](const ToothPaintPlan &p) {
             EXPECT_EQ(surfaces(p), QStringLiteral("O:42A5F5@1/E53935@1/-"));
             EXPECT_EQ(ids(p.records), (QStringList{QStringLiteral("c"), QStringLiteral("caries")}));
         }},
        {"a watched caries before an amalgam",
         {rec("w", "M", "CARIES", "WATCH"), rec("a", "M", "AMALGAM", "EXISTING", 5)},
         [](const ToothPaintPlan &p) {
             EXPECT_EQ(surfaces(p), QStringLiteral("M:546E7A@0.7/-/-"));
             EXPECT_EQ(ids(p.records), QStringList{QStringLiteral("a")});
         }},
        {"a watched caries after an amalgam",
         {rec("a", "M", "AMALGAM", "EXISTING"), rec("w", "M", "CARIES", "WATCH", 5)},
         [](const ToothPaintPlan &p) {
             EXPECT_EQ(surfaces(p), QStringLiteral("M:546E7A@0.7/-/E53935@1"));
             EXPECT_EQ(ids(p.records), (QStringList{QStringLiteral("a"), QStringLiteral("w")}));
         }},
        {"a planned crown",
         {rec("crown", "WHOLE", "CROWN", "PLANNED")},
         [](const ToothPaintPlan &p) {
             EXPECT_EQ(rings(p), QStringLiteral("FFB300@1"));
             EXPECT_TRUE(p.surfaces.isEmpty());
             EXPECT_EQ(ids(p.records), QStringList{QStringLiteral("crown")});
         }},
        {"a completed crown after a planned caries",
         {rec("caries", "O", "CARIES", "PLANNED"), rec("crown", "WHOLE", "CROWN", "COMPLETED", 5)},
         [](const ToothPaintPlan &p) {
             EXPECT_EQ(surfaceCodes(p), kAllFive);
             EXPECT_EQ(paint(p.surface(QStringLiteral("O")).fill), QStringLiteral("FFB300@1"));
             EXPECT_FALSE(p.surface(QStringLiteral("O")).proposed);
             EXPECT_EQ(ids(p.records), QStringList{QStringLiteral("crown")});
         }},
        {"a planned caries after a completed crown",
         {rec("crown", "WHOLE", "CROWN", "COMPLETED"), rec("caries", "O", "CARIES", "PLANNED", 5)},
         [](const ToothPaintPlan &p) {
             EXPECT_EQ(paint(p.surface(QStringLiteral("O")).proposed), QStringLiteral("E53935@1"));
             EXPECT_EQ(paint(p.surface(QStringLiteral("O")).proposedWash()), QStringLiteral("E53935@0.22"));
             EXPECT_EQ(ids(p.records), (QStringList{QStringLiteral("caries"), QStringLiteral("crown")}));
         }},
        {"a planned veneer",
         {rec("v", "WHOLE", "VENEER", "PLANNED")},
         [](const ToothPaintPlan &p) { EXPECT_EQ(surfaces(p), QStringLiteral("B:-/8E24AA@1/-")); }},
        {"a watched crown",
         {rec("crown", "WHOLE", "CROWN", "WATCH")},
         [](const ToothPaintPlan &p) {
             EXPECT_EQ(surfaceCodes(p), kAllFive);
             EXPECT_EQ(paint(p.surface(QStringLiteral("L")).flagged), QStringLiteral("FFB300@1"));
             EXPECT_FALSE(p.surface(QStringLiteral("L")).fill);
         }},
        {"a planned extraction",
         {rec("x", "WHOLE", "EXTRACT", "PLANNED")},
         [](const ToothPaintPlan &p) {
             EXPECT_EQ(cross(p), QStringLiteral("D32F2F@1:1"));
             EXPECT_EQ(rings(p), QStringLiteral("D32F2F@1"));
         }},
        {"an existing extraction",
         {rec("x", "WHOLE", "EXTRACT", "EXISTING")},
         [](const ToothPaintPlan &p) {
             EXPECT_EQ(cross(p), QStringLiteral("D32F2F@1:0"));
             EXPECT_TRUE(p.rings.isEmpty());
         }},
        {"a completed extraction hides what was charted before it",
         {rec("c", "O", "COMPOSITE", "EXISTING"), rec("x", "WHOLE", "EXTRACT", "COMPLETED", 5)},
         [](const ToothPaintPlan &p) {
             EXPECT_TRUE(p.gone);
             EXPECT_FALSE(p.cross);
             EXPECT_TRUE(p.surfaces.isEmpty());
             EXPECT_EQ(ids(p.records), QStringList{QStringLiteral("x")});
         }},
        {"a planned implant after the extraction",
         {rec("x", "WHOLE", "EXTRACT", "COMPLETED"), rec("i", "WHOLE", "IMPLANT", "PLANNED", 5)},
         [](const ToothPaintPlan &p) {
             EXPECT_TRUE(p.gone);
             EXPECT_EQ(rings(p), QStringLiteral("6D4C41@1"));
         }},
        {"a completed implant after the extraction",
         {rec("x", "WHOLE", "EXTRACT", "COMPLETED"), rec("i", "WHOLE", "IMPLANT", "COMPLETED", 5)},
         [](const ToothPaintPlan &p) {
             EXPECT_FALSE(p.gone);
             EXPECT_EQ(surfaceCodes(p), kAllFive);
             EXPECT_EQ(paint(p.surface(QStringLiteral("M")).fill), QStringLiteral("6D4C41@1"));
         }},
        {"three planned restorations give the two newest rings",
         {rec("crown", "WHOLE", "CROWN", "PLANNED"), rec("bridge", "WHOLE", "BRIDGE", "PLANNED", 5),
          rec("implant", "WHOLE", "IMPLANT", "PLANNED", 10)},
         [](const ToothPaintPlan &p) { EXPECT_EQ(rings(p), QStringLiteral("6D4C41@1 7E57C2@1")); }},
        {"of several planned crowns only the newest is a layer",
         {rec("old", "WHOLE", "CROWN", "PLANNED"), rec("new", "WHOLE", "CROWN", "PLANNED", 5)},
         [](const ToothPaintPlan &p) {
             EXPECT_EQ(p.rings.size(), 1);
             EXPECT_EQ(ids(p.records), QStringList{QStringLiteral("new")});
         }},
        {"a periapical lesion charted before a root canal",
         {rec("pa", "WHOLE", "PERIAPICAL", "EXISTING"), rec("rct", "WHOLE", "RCT", "COMPLETED", 5)},
         [](const ToothPaintPlan &p) {
             EXPECT_EQ(markers(p), QStringLiteral("RCT:0 PERIAPICAL:0"));
             EXPECT_TRUE(p.surfaces.isEmpty());
         }},
        {"an unknown condition takes the status colour",
         {rec("u", "D", "GOLD_INLAY", "COMPLETED")},
         [](const ToothPaintPlan &p) { EXPECT_EQ(surfaces(p), QStringLiteral("D:3B82F6@1/-/-")); }},
        {"a surface outside the five is neither painted nor shown",
         {rec("odd", "X", "CARIES", "EXISTING")},
         [](const ToothPaintPlan &p) {
             EXPECT_TRUE(p.surfaces.isEmpty());
             EXPECT_TRUE(p.records.isEmpty());
         }},
        {"records of other teeth do not count",
         {rec("other", "O", "CARIES", "EXISTING", 0, 17)},
         [](const ToothPaintPlan &p) { EXPECT_TRUE(p.records.isEmpty()); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.check(ToothPaintPlan::of(16, c.records));
    }
}

TEST(ToothPaintPlan, AClinicColourForCompletedPaintsEveryCompletedFillWhateverTheCondition)
{
    ClinicConfig::instance().toothStatusColors = {{QStringLiteral("COMPLETED"), QStringLiteral("#112233")}};
    const ToothPaintPlan plan = ToothPaintPlan::of(
        16, {rec("c", "O", "COMPOSITE", "COMPLETED"), rec("a", "M", "AMALGAM", "COMPLETED"),
             rec("e", "D", "COMPOSITE", "EXISTING")});
    ClinicConfig::instance().toothStatusColors.clear();
    EXPECT_EQ(surfaces(plan), QStringLiteral("M:112233@1/-/- D:42A5F5@0.7/-/- O:112233@1/-/-"));
}

TEST(ToothPaintPlan, EqualPlansCompareEqualSoPaintersRepaintOnlyOnAChange)
{
    const QList<ClinicalRecord> records{rec("c", "O", "COMPOSITE", "EXISTING"), rec("x", "WHOLE", "EXTRACT", "PLANNED")};
    const ToothPaintPlan a = ToothPaintPlan::of(16, records);
    EXPECT_EQ(a, ToothPaintPlan::of(16, records));
    EXPECT_EQ(qHash(a), qHash(ToothPaintPlan::of(16, records)));
    QList<ClinicalRecord> changed = records;
    changed[0].status = QStringLiteral("COMPLETED");
    EXPECT_FALSE(a == ToothPaintPlan::of(16, changed));
}

TEST(ToothPaintPlan, TheSpokenDescriptionReadsTheShownRecords)
{
    const auto en = lookupAppLocalizations(QLocale(QStringLiteral("en")));
    const auto fa = lookupAppLocalizations(QLocale(QStringLiteral("fa")));
    const QList<ClinicalRecord> records{rec("crown", "WHOLE", "CROWN", "COMPLETED"),
                                        rec("caries", "O", "CARIES", "PLANNED", 5)};
    EXPECT_EQ(toothSemanticsLabel(*en, QStringLiteral("16"), records, 16),
              QStringLiteral("Tooth 16, Upper right first molar. Caries, Occlusal, Planned. Crown, Completed"));
    EXPECT_EQ(toothSemanticsLabel(*en, QStringLiteral("16"), {}, 16), QStringLiteral("Tooth 16, Upper right first molar"));
    EXPECT_EQ(toothSemanticsLabel(*fa, QStringLiteral("۱۶"), {}, 16),
              QStringLiteral("دندان ۱۶، آسیای بزرگ اول بالا راست"));
    EXPECT_EQ(toothSemanticsLabel(*fa, QStringLiteral("۱۶"), records, 16),
              QStringLiteral("دندان ۱۶، آسیای بزرگ اول بالا راست. پوسیدگی، اکلوزال، برنامه\u200Cریزی\u200Cشده. روکش، "
                             "انجام\u200Cشده"));
}
