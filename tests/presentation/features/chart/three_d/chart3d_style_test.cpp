#include "presentation/features/chart/three_d/chart3d_style.h"

#include "core/dental/dental_constants.h"

#include "presentation/features/chart/three_d/chart_record_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace orvik;

namespace {

ClinicalRecord rec(int tooth, const char *surface, const char *code, const char *status, int minutes = 0)
{
    return test::chartRecord(tooth, surface, code, status, minutes);
}

QColor conditionOwn(const char *code) { return QColor::fromRgba(DentalConstants::conditionByCode(QString::fromLatin1(code))->color); }

// The expected tint, worked out by hand: each channel moved `t` of the way from `base` toward `over`.
Argb toward(const QColor &base, const QColor &over, double t)
{
    const auto ch = [t](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * t)); };
    return QColor(ch(base.red(), over.red()), ch(base.green(), over.green()), ch(base.blue(), over.blue())).rgba();
}

int channelGap(Argb a, Argb b)
{
    const QColor x = QColor::fromRgba(a);
    const QColor y = QColor::fromRgba(b);
    return std::max({std::abs(x.red() - y.red()), std::abs(x.green() - y.green()), std::abs(x.blue() - y.blue()),
                     std::abs(x.alpha() - y.alpha())});
}

constexpr int kOcc = static_cast<int>(MeshRegion::occlusal);
constexpr int kMes = static_cast<int>(MeshRegion::mesial);

} // namespace

TEST(Chart3DStyle, RecordsBecomeTheLookOfEachTooth)
{
    const Chart3DPalette pal = Chart3DPalette::light();
    struct Row {
        const char *name;
        QList<ClinicalRecord> records;
        std::optional<int> selected;
        std::optional<int> hovered;
        std::optional<AiFindingsByTooth> ai;
        std::function<void(const Chart3DStyle &)> check;
    };
    const std::vector<Row> rows = {
        {"with 16 selected, 26 is dimmed 28 % and has no outline; 16 keeps its colours and is outlined", {}, 16, {},
         {},
         [&](const Chart3DStyle &s) {
             const ToothStyle other = s.scene.toothStyle(26);
             EXPECT_EQ(other.colors[kOcc], toward(pal.enamel, pal.dim, 0.28));
             EXPECT_EQ(other.colors[5], toward(pal.root, pal.dim, 0.28));
             EXPECT_FALSE(other.outline);
             const ToothStyle own = s.scene.toothStyle(16);
             EXPECT_EQ(own.colors[kOcc], pal.enamel.rgba());
             EXPECT_EQ(own.outline, pal.selection.rgba());
         }},
        {"a hovered tooth that is also selected takes the selection outline", {}, 16, 16, {},
         [&](const Chart3DStyle &s) { EXPECT_EQ(s.scene.toothStyle(16).outline, pal.selection.rgba()); }},
        {"a hovered tooth takes the hover outline", {}, {}, 21, {},
         [&](const Chart3DStyle &s) {
             EXPECT_EQ(s.scene.toothStyle(21).outline, pal.hover.rgba());
             EXPECT_FALSE(s.scene.toothStyle(22).outline);
         }},
        {"a planned surface is tinted 38 %", {rec(16, "O", "CARIES", "PLANNED")}, {}, {}, {},
         [&](const Chart3DStyle &s) {
             const ToothStyle t = s.scene.toothStyle(16);
             EXPECT_LE(channelGap(t.colors[kOcc], toward(pal.enamel, conditionOwn("CARIES"), 0.38)), 1);
             EXPECT_EQ(t.colors[kMes], pal.enamel.rgba());
         }},
        {"a watched surface is tinted 50 % and gives one flagged marker", {rec(16, "O", "CARIES", "WATCH")}, {}, {}, {},
         [&](const Chart3DStyle &s) {
             EXPECT_LE(channelGap(s.scene.toothStyle(16).colors[kOcc], toward(pal.enamel, conditionOwn("CARIES"), 0.5)),
                       1);
             ASSERT_EQ(s.markers.value(16).size(), 1);
             EXPECT_TRUE(s.markers.value(16).first().flagged);
         }},
        {"two surfaces flagged in one colour give one marker",
         {rec(16, "O", "CARIES", "WATCH"), rec(16, "M", "CARIES", "WATCH", 1)}, {}, {}, {},
         [&](const Chart3DStyle &s) { EXPECT_EQ(s.markers.value(16).size(), 1); }},
        {"an AI caries on a tooth that already charts caries gives no marker", {rec(36, "O", "CARIES", "COMPLETED")},
         {}, {}, AiFindingsByTooth{{36, {AiFinding{36, QStringLiteral("CARIES")}}}},
         [&](const Chart3DStyle &s) { EXPECT_FALSE(s.markers.contains(36)); }},
        {"two AI findings of one condition give one diamond; a tooth with only AI keeps its colours", {}, {}, {},
         AiFindingsByTooth{{46, {AiFinding{46, QStringLiteral("CARIES")}, AiFinding{46, QStringLiteral("CARIES")}}}},
         [&](const Chart3DStyle &s) {
             ASSERT_EQ(s.markers.value(46).size(), 1);
             const ChartMarker m = s.markers.value(46).first();
             EXPECT_TRUE(m.ai && m.proposed && !m.flagged);
             EXPECT_EQ(s.scene.toothStyle(46).colors[kOcc], pal.enamel.rgba());
         }},
        {"a completed extraction alone hides the tooth and shows its socket", {rec(36, "WHOLE", "EXTRACT", "COMPLETED")},
         {}, {}, {},
         [&](const Chart3DStyle &s) {
             const ToothStyle t = s.scene.toothStyle(36);
             EXPECT_FALSE(t.visible);
             EXPECT_TRUE(t.socket);
         }},
        {"a planned implant over it makes a ghost at 0.5 with the implant 0xFFB9C1CB",
         {rec(36, "WHOLE", "EXTRACT", "COMPLETED"), rec(36, "WHOLE", "IMPLANT", "PLANNED", 5)}, {}, {}, {},
         [&](const Chart3DStyle &s) {
             const ToothStyle t = s.scene.toothStyle(36);
             EXPECT_TRUE(t.visible);
             EXPECT_DOUBLE_EQ(t.opacity, 0.5);
             EXPECT_TRUE(t.socket);
             EXPECT_EQ(t.implant, Argb(0xFFB9C1CB));
         }},
        {"a planned then completed root canal gives a solid canal",
         {rec(11, "WHOLE", "RCT", "PLANNED"), rec(11, "WHOLE", "RCT", "COMPLETED", 9)}, {}, {}, {},
         [&](const Chart3DStyle &s) {
             const ToothStyle t = s.scene.toothStyle(11);
             ASSERT_TRUE(t.canal);
             EXPECT_FALSE(t.canalDashed);
         }},
        {"a planned root canal alone gives a dashed canal", {rec(11, "WHOLE", "RCT", "PLANNED")}, {}, {}, {},
         [&](const Chart3DStyle &s) {
             ASSERT_TRUE(s.scene.toothStyle(11).canal);
             EXPECT_TRUE(s.scene.toothStyle(11).canalDashed);
         }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        row.check(chart3DStyle(pal, std::nullopt, row.records, row.selected, row.hovered, row.ai));
    }
}

TEST(Chart3DStyle, ThePaletteTakesTheBrandForSelectionAndHover)
{
    const Chart3DPalette pal = Chart3DPalette::of(false, QColor::fromRgba(0xFF10A060));
    EXPECT_EQ(pal.selection.rgba(), 0xFF10A060u);
    EXPECT_EQ(pal.hover.rgba(), QColor(0x10, 0xA0, 0x60, 140).rgba());
    EXPECT_EQ(Chart3DPalette::of(true, std::nullopt), Chart3DPalette::dark());
    EXPECT_EQ(ChartMarker::of(Qt::red, FindingLook::outlined).toString(), QStringLiteral("ChartMarker(#ffff0000, proposed)"));
}

TEST(Chart3DStyle, PerioDataSkipsEmptyRowsAndKeepsTheLaterRow)
{
    PerioMeasurement empty;
    empty.toothNumber = 16;
    PerioMeasurement first;
    first.toothNumber = 36;
    first.probingDepths = {3, 2, 3, 2, 2, 2};
    PerioMeasurement later = first;
    later.probingDepths = {7, 2, 3, 2, 2, 2};
    later.mobility = 2;
    const PerioByTooth data = perioDataByTooth({empty, first, later});
    EXPECT_FALSE(data.contains(16));
    ASSERT_TRUE(data.contains(36));
    EXPECT_EQ(data.value(36).depths.first(), 7);
    EXPECT_EQ(data.value(36).mobility, 2);

    const Chart3DStyle style = chart3DStyle(Chart3DPalette::light(), data, {}, std::nullopt);
    ASSERT_TRUE(style.scene.perio);
    EXPECT_TRUE(style.scene.perio(36));
    EXPECT_FALSE(style.scene.perio(16));
    EXPECT_FALSE(chart3DStyle(Chart3DPalette::light(), std::nullopt, {}, std::nullopt).scene.perio);
}
