#include "presentation/features/chart/rules/chart_layout_rules.h"
#include "presentation/features/chart/rules/tooth_drawing.h"

#include <QImage>
#include <QPainter>

#include "presentation/features/chart/chart_records_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace orvik;

namespace {

using test::chartRecord;

// Paints a swatch or tooth onto a transparent image.
QImage canvas(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

TEST(ToothGeometry, BoxWidthsFollowTheToothType)
{
    const struct {
        int tooth;
        double width;
        ToothType type;
    } cases[] = {
        {16, 46, ToothType::molar},   {13, 36, ToothType::canine},  {12, 32, ToothType::incisor},
        {14, 40, ToothType::premolar}, {54, 46, ToothType::molar},  {51, 32, ToothType::incisor},
        {48, 46, ToothType::molar},   {35, 40, ToothType::premolar}, {83, 36, ToothType::canine},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(toothBoxWidth(c.tooth), c.width) << c.tooth;
        EXPECT_EQ(toothTypeOf(c.tooth), c.type) << c.tooth;
    }
}

TEST(ToothGeometry, ATapPicksTheSurfaceUnderItWithMesialTowardTheMidline)
{
    const QSizeF box(46, 46);
    const struct {
        int tooth;
        QPointF point;
        const char *surface;
    } cases[] = {
        // 16: upper, the patient's right
        {16, {23, 2}, "B"},
        {16, {23, 44}, "L"},
        {16, {2, 23}, "D"},
        {16, {44, 23}, "M"},
        {16, {23, 23}, "O"},
        // 36: lower, the patient's left
        {36, {23, 2}, "L"},
        {36, {23, 44}, "B"},
        {36, {2, 23}, "M"},
        {36, {44, 23}, "D"},
        {36, {23, 23}, "O"},
        // exactly on the diagonal between top and left: the top wins
        {16, {5, 5}, "B"},
        {36, {5, 5}, "L"},
        // the centre square runs from 14.72 to 31.28 on both axes
        {16, {14.72, 14.72}, "O"},
        {16, {31.28, 31.28}, "O"},
        {16, {14.7, 23}, "D"},
        {16, {31.3, 23}, "M"},
        {16, {23, 14.7}, "B"},
    };
    for (const auto &c : cases) {
        const bool upper = c.tooth / 10 == 1 || c.tooth / 10 == 2;
        EXPECT_EQ(surfaceAt(c.point, box, upper, onPatientsRight(c.tooth)), QString::fromLatin1(c.surface))
            << c.tooth << " at " << c.point.x() << "," << c.point.y();
    }
}

TEST(ToothGeometry, MarkerDotsAreEightApartAndSixHigh)
{
    EXPECT_EQ(markerDotsSize(3), QSizeF(22, 6));
    EXPECT_EQ(markerDotsSize(1), QSizeF(6, 6));
    EXPECT_EQ(markerDotsSize(0), QSizeF(0, 0));

    // the dots of three markers are centred at x 3, 11 and 19
    QImage image = canvas(QSize(22, 6));
    QPainter painter(&image);
    const QList<ToothMarker> markers{{QStringLiteral("RCT"), QColor(Qt::red), FindingLook::filled},
                                     {QStringLiteral("PERIAPICAL"), QColor(Qt::green), FindingLook::filled},
                                     {QStringLiteral("BONE_LOSS"), QColor(Qt::blue), FindingLook::filled}};
    paintMarkerDots(painter, markers, Qt::white);
    painter.end();
    EXPECT_EQ(image.pixelColor(3, 3).rgb(), QColor(Qt::red).rgb());
    EXPECT_EQ(image.pixelColor(11, 3).rgb(), QColor(Qt::green).rgb());
    EXPECT_EQ(image.pixelColor(19, 3).rgb(), QColor(Qt::blue).rgb());
    EXPECT_EQ(image.pixelColor(7, 3).alpha(), 0); // between two dots
}

TEST(ToothPainting, AGoneToothWithoutSurfacePaintShowsOnlyItsFaintOutlineStrikeAndRings)
{
    ToothPaintInputs in;
    in.plan = ToothPaintPlan::of(16, {chartRecord(QStringLiteral("m"), 16, QStringLiteral("WHOLE"), QStringLiteral("MISSING"),
                                          QStringLiteral("EXISTING"))});
    ASSERT_TRUE(in.plan.gone);
    in.outline = QColor(Qt::black);
    in.surface = QColor(Qt::white);
    QImage image = canvas(QSize(46, 46));
    QPainter painter(&image);
    paintTooth(painter, QSizeF(46, 46), in);
    painter.end();
    // no base fill: the inside away from the strike-through stays clear
    EXPECT_EQ(image.pixelColor(23, 8).alpha(), 0);
    EXPECT_EQ(image.pixelColor(8, 23).alpha(), 0);
    // the strike-through crosses the middle
    EXPECT_GT(image.pixelColor(23, 23).alpha(), 100);

    // the same tooth present: the inside is the surface colour
    in.plan = ToothPaintPlan::of(16, {});
    QImage present = canvas(QSize(46, 46));
    QPainter again(&present);
    paintTooth(again, QSizeF(46, 46), in);
    again.end();
    EXPECT_EQ(present.pixelColor(23, 8).rgb(), QColor(Qt::white).rgb());
}

TEST(ToothPainting, SurfaceFillsLandOnTheirRegionsForEachSide)
{
    // caries completed on the mesial surface: on 16 it is the right trapezoid, on 26 the left one
    const QColor fillOf16 = [] {
        ToothPaintInputs in;
        in.plan = ToothPaintPlan::of(16, {chartRecord(QStringLiteral("a"), 16, QStringLiteral("M"), QStringLiteral("AMALGAM"),
                                              QStringLiteral("COMPLETED"))});
        in.patientsRight = true;
        in.outline = Qt::black;
        in.surface = Qt::white;
        QImage image = canvas(QSize(46, 46));
        QPainter painter(&image);
        paintTooth(painter, QSizeF(46, 46), in);
        painter.end();
        EXPECT_EQ(image.pixelColor(6, 23).rgb(), QColor(Qt::white).rgb()); // distal, left
        return image.pixelColor(40, 23);
    }();
    EXPECT_EQ(fillOf16.rgb(), QColor::fromRgba(0xFF546E7A).rgb());
}

TEST(FindingSwatchPainting, LooksFollowTheStatus)
{
    const QColor blue = QColor::fromRgba(0xFF42A5F5);
    const struct {
        const char *status;
        FindingLook look;
        double alpha;
    } cases[] = {
        {"COMPLETED", FindingLook::filled, 1.0}, {"IN_PROGRESS", FindingLook::filled, 0.85},
        {"EXISTING", FindingLook::filled, 0.7},  {"PLANNED", FindingLook::outlined, 0.7},
        {"WATCH", FindingLook::striped, 0.7},    {"REFERRED", FindingLook::striped, 0.7},
    };
    for (const auto &c : cases) {
        const QString status = QString::fromLatin1(c.status);
        EXPECT_EQ(findingLook(status), c.look) << c.status;
        EXPECT_DOUBLE_EQ(establishedAlpha(status), c.alpha) << c.status;
    }
    // filled: the centre pixel carries the status's opacity
    for (const auto &[alpha, expected] : {std::pair{1.0, 255}, std::pair{0.85, 217}, std::pair{0.7, 178}}) {
        QImage image = canvas(QSize(20, 20));
        QPainter painter(&image);
        paintFindingSwatch(painter, QSizeF(20, 20), blue, FindingLook::filled, alpha, false);
        painter.end();
        EXPECT_NEAR(image.pixelColor(10, 10).alpha(), expected, 1);
    }
}

TEST(FindingSwatchPainting, AnOutlinedSwatchShowsAWashAndABandInsideItsShape)
{
    const QColor blue = QColor::fromRgba(0xFF42A5F5);
    for (int side : {14, 40}) {
        QImage image = canvas(QSize(side, side));
        QPainter painter(&image);
        paintFindingSwatch(painter, QSizeF(side, side), blue, FindingLook::outlined, 0.7, false);
        painter.end();
        // the wash at 22 % in the middle, the band solid just inside the edge, 1.6 px deep
        EXPECT_NEAR(image.pixelColor(side / 2, side / 2).alpha(), 56, 2) << side;
        EXPECT_EQ(image.pixelColor(side / 2, 0).alpha(), 255) << side;
        EXPECT_LT(image.pixelColor(side / 2, 3).alpha(), 100) << side;
    }
}

TEST(FindingSwatchPainting, StripesRunFourApartAndNeverLeaveARoundShape)
{
    const QColor blue = QColor::fromRgba(0xFF42A5F5);
    for (int side : {14, 20, 37}) {
        QImage image = canvas(QSize(side + 8, side + 8));
        QPainter painter(&image);
        painter.translate(4, 4);
        paintFindingSwatch(painter, QSizeF(side, side), blue, FindingLook::striped, 0.7, true);
        painter.end();
        const QPointF centre(4 + side / 2.0, 4 + side / 2.0);
        int inked = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const double distance = std::hypot(x + 0.5 - centre.x(), y + 0.5 - centre.y());
                if (distance > side / 2.0 + 1.5) // the outline's antialiased half pixel aside
                    EXPECT_EQ(image.pixelColor(x, y).alpha(), 0) << side << " at " << x << "," << y;
                else if (image.pixelColor(x, y).alpha() > 200)
                    ++inked;
            }
        EXPECT_GT(inked, 0) << side;
        // along a row through the middle, stripes repeat every 4 px (x + y constant along a stripe)
        const int y = 4 + side / 2;
        QList<int> starts;
        for (int x = 5; x < 4 + side - 1; ++x)
            if (image.pixelColor(x, y).alpha() > 200 && image.pixelColor(x - 1, y).alpha() <= 200)
                starts << x;
        ASSERT_GE(starts.size(), 2) << side;
        for (int i = 1; i < starts.size(); ++i)
            EXPECT_EQ(starts[i] - starts[i - 1], 4) << side;
    }
}

TEST(ArchRules, ArchesRunFromThePatientsRightAndHaveTheirNaturalWidths)
{
    const QList<int> upper = upperArchTeeth(false);
    EXPECT_EQ(upper.first(), 18);
    EXPECT_EQ(upper[7], 11);
    EXPECT_EQ(upper[8], 21);
    EXPECT_EQ(upper.last(), 28);
    EXPECT_EQ(lowerArchTeeth(false), (QList<int>{48, 47, 46, 45, 44, 43, 42, 41, 31, 32, 33, 34, 35, 36, 37, 38}));
    EXPECT_EQ(upperArchTeeth(true), (QList<int>{55, 54, 53, 52, 51, 61, 62, 63, 64, 65}));
    EXPECT_EQ(lowerArchTeeth(true), (QList<int>{85, 84, 83, 82, 81, 71, 72, 73, 74, 75}));

    EXPECT_DOUBLE_EQ(archNaturalWidth(upper), 741.5);
    EXPECT_DOUBLE_EQ(archNaturalWidth(upperArchTeeth(true)), 453.5);
    EXPECT_DOUBLE_EQ(narrowestToothWidth(upper), 32);
}

TEST(ChartZoomRules, TheWorkedExampleAt390Pixels)
{
    const ChartZoom zoom{374, 741.5, 32};
    EXPECT_NEAR(zoom.fitScale(), 0.504, 0.0005);
    EXPECT_DOUBLE_EQ(zoom.readableScale(), 1.375);
    EXPECT_DOUBLE_EQ(zoom.initial(), 1.375);
    EXPECT_DOUBLE_EQ(zoom.max(), 3.4375);
    EXPECT_DOUBLE_EQ(zoom.stepIn(1.375), 2.2);
    EXPECT_DOUBLE_EQ(zoom.stepIn(2.2), 3.4375);
    EXPECT_TRUE(zoom.canZoomIn(2.2));
    EXPECT_FALSE(zoom.canZoomIn(3.4375));
    EXPECT_TRUE(zoom.isZoomed(1.375));
    EXPECT_FALSE(zoom.isZoomed(zoom.fitScale()));
    EXPECT_DOUBLE_EQ(zoom.clamp(10), 3.4375);
    EXPECT_DOUBLE_EQ(zoom.clamp(0.1), zoom.fitScale());
}

TEST(ChartZoomRules, EdgeCases)
{
    // zero widths fit at 1
    EXPECT_DOUBLE_EQ((ChartZoom{0, 741.5, 32}).fitScale(), 1);
    EXPECT_DOUBLE_EQ((ChartZoom{374, 0, 32}).fitScale(), 1);
    // a chart that fits at more than the readable scale opens fit, and steps straight to the max
    const ChartZoom wide{1900, 741.5, 32};
    EXPECT_DOUBLE_EQ(wide.initial(), wide.fitScale());
    EXPECT_FALSE(wide.isZoomed(wide.initial()));
    EXPECT_DOUBLE_EQ(wide.stepIn(wide.initial()), wide.max());
    // a max below the fit scale cannot happen with positive widths; clamp still never goes under the fit
    const ChartZoom narrow{374, 741.5, 32};
    for (double s : {-1.0, 0.0, 0.3, 0.504, 1.0, 3.0, 99.0}) {
        EXPECT_GE(narrow.clamp(s), narrow.fitScale());
        EXPECT_LE(narrow.clamp(s), narrow.max());
    }
}

TEST(FindingRules, SurfaceForCondition)
{
    const ToothConditionDef caries = *DentalConstants::conditionByCode(QStringLiteral("CARIES"));
    const ToothConditionDef crown = *DentalConstants::conditionByCode(QStringLiteral("CROWN"));
    EXPECT_EQ(surfaceForCondition(caries, QStringLiteral("WHOLE")), QStringLiteral("O"));
    EXPECT_EQ(surfaceForCondition(caries, QStringLiteral("M")), QStringLiteral("M"));
    for (const QString &surface : {QStringLiteral("M"), QStringLiteral("O"), QStringLiteral("WHOLE")})
        EXPECT_EQ(surfaceForCondition(crown, surface), QStringLiteral("WHOLE"));
}

TEST(FindingRules, ChartToothText)
{
    const struct {
        int tooth;
        ToothNumberingSystem numbering;
        bool persian;
        const char16_t *text;
    } cases[] = {
        {16, ToothNumberingSystem::fdi, false, u"16"},      {16, ToothNumberingSystem::fdi, true, u"۱۶"},
        {16, ToothNumberingSystem::universal, false, u"3"}, {16, ToothNumberingSystem::universal, true, u"۳"},
        {55, ToothNumberingSystem::universal, false, u"A"}, {55, ToothNumberingSystem::universal, true, u"A"},
        {17, ToothNumberingSystem::universal, true, u"۲"},  {38, ToothNumberingSystem::universal, false, u"17"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(chartToothText(c.tooth, c.numbering, c.persian), QString::fromUtf16(c.text)) << c.tooth;
}

TEST(FindingRules, TheListRunsByToothNewestFirstAndSplitsWorkToDo)
{
    const QList<ClinicalRecord> records{
        chartRecord(QStringLiteral("a"), 21, QStringLiteral("O"), QStringLiteral("CARIES"), QStringLiteral("PLANNED"), 1),
        chartRecord(QStringLiteral("b"), 55, QStringLiteral("O"), QStringLiteral("CARIES"), QStringLiteral("EXISTING"), 2),
        chartRecord(QStringLiteral("c"), 11, QStringLiteral("M"), QStringLiteral("COMPOSITE"), QStringLiteral("COMPLETED"), 3),
        chartRecord(QStringLiteral("d"), 11, QStringLiteral("D"), QStringLiteral("CARIES"), QStringLiteral("WATCH"), 9),
        chartRecord(QStringLiteral("e"), 48, QStringLiteral("WHOLE"), QStringLiteral("EXTRACT"), QStringLiteral("REFERRED"), 4),
        chartRecord(QStringLiteral("f"), 36, QStringLiteral("O"), QStringLiteral("CARIES"), QStringLiteral("proposed"), 5),
    };
    QStringList order;
    for (const ClinicalRecord &r : findingsListOrder(records))
        order << r.id;
    EXPECT_EQ(order, (QStringList{"d", "c", "a", "f", "e", "b"}));

    const FindingsGroups groups = findingsGroups(records);
    QStringList toDo, onChart;
    for (const ClinicalRecord &r : groups.toDo)
        toDo << r.id;
    for (const ClinicalRecord &r : groups.onChart)
        onChart << r.id;
    EXPECT_EQ(toDo, (QStringList{"a", "f", "e"})); // planned (a synonym too) and referred
    EXPECT_EQ(onChart, (QStringList{"d", "c", "b"})); // watch stays on the chart
}
