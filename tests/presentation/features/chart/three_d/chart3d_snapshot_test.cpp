#include "presentation/features/chart/three_d/chart3d_snapshot.h"

#include "support/test_env.h"

#include "presentation/features/chart/three_d/chart_record_fixture.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

ClinicalRecord rec(int tooth, const char *surface, const char *code, const char *status, int minutes = 0)
{
    return test::chartRecord(tooth, surface, code, status, minutes);
}

QList<ClinicalRecord> chart()
{
    return {rec(16, "O", "CARIES", "PLANNED"), rec(36, "WHOLE", "CROWN", "COMPLETED"),
            rec(46, "WHOLE", "EXTRACT", "COMPLETED"), rec(11, "WHOLE", "RCT", "PLANNED")};
}

int worstChannel(const QImage &a, const QImage &b, int tolerance, int *off)
{
    int worst = 0;
    *off = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q))});
            worst = std::max(worst, d);
            if (d > tolerance)
                ++*off;
        }
    return worst;
}

} // namespace

TEST(Chart3DSnapshot, PrimaryDentitionFromTheRecords)
{
    struct Row {
        const char *name;
        QList<int> teeth;
        bool primary;
    };
    const Row rows[] = {{"permanent only", {16, 36}, false}, {"one on 75", {16, 75}, true}, {"86 is not primary", {86}, false},
                        {"51 is", {51}, true}, {"nothing", {}, false}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QList<ClinicalRecord> records;
        for (int t : row.teeth)
            records << rec(t, "O", "CARIES", "PLANNED");
        EXPECT_EQ(Chart3DSnapshot::primaryFor(records), row.primary);
    }
    EXPECT_NEAR(Chart3DSnapshot::labelPixelSize(760), 14.615, 0.001);
}

TEST(Chart3DSnapshot, APngOfTheFrontViewInBothLooksMatchesTheGoldens)
{
    const QByteArray bytes = Chart3DSnapshot::render(chart(), ToothNumberingSystem::fdi, {});
    ASSERT_TRUE(bytes.startsWith("\x89PNG"));
    const QImage normal = QImage::fromData(bytes, "PNG");
    ASSERT_EQ(normal.size(), QSize(1200, 760));
    EXPECT_EQ(normal.pixel(2, 2), 0xFFF6F3EEu);

    RenderSettings xray;
    xray.camera = ChartViews(DentalScene::of(false)).preset(ChartViewPreset::facial, 1200.0 / 760).camera;
    xray.jawOpeningDeg = 8;
    xray.xray = true;
    Chart3DSnapshot::Options options;
    options.settings = xray;
    const QImage dark = QImage::fromData(Chart3DSnapshot::render(chart(), ToothNumberingSystem::fdi, options), "PNG");
    EXPECT_EQ(dark.pixel(2, 2), 0xFF151A22u);

    const QString out = test::testOutputDir();
    normal.save(out + QStringLiteral("/chart3d_snapshot_normal.png"));
    dark.save(out + QStringLiteral("/chart3d_snapshot_xray.png"));
    for (const auto &[name, image] : {std::pair{"chart3d_snapshot_normal.png", normal}, std::pair{"chart3d_snapshot_xray.png", dark}}) {
        SCOPED_TRACE(name);
        const QImage golden(test::sourcePath(QStringLiteral("presentation/features/chart/three_d/golden/") +
                                             QString::fromLatin1(name)));
        ASSERT_FALSE(golden.isNull());
        ASSERT_EQ(golden.size(), image.size());
        int off = 0;
        const int worst = worstChannel(image.convertToFormat(QImage::Format_ARGB32),
                                       golden.convertToFormat(QImage::Format_ARGB32), 3, &off);
        // text antialiasing may move a few edge pixels; the picture itself must not change
        EXPECT_LE(off, 60) << "worst channel difference " << worst;
    }
}

TEST(Chart3DSnapshot, PersianLabelsNumbersOffAndBadSizes)
{
    const QList<ClinicalRecord> records = {rec(36, "O", "CARIES", "PLANNED")};
    Chart3DSnapshot::Options fa;
    fa.fa = true;
    Chart3DSnapshot::Options plain;
    Chart3DSnapshot::Options bare;
    bare.numbers = false;
    const QImage persian = Chart3DSnapshot::image(records, ToothNumberingSystem::fdi, fa);
    const QImage latin = Chart3DSnapshot::image(records, ToothNumberingSystem::fdi, plain);
    const QImage none = Chart3DSnapshot::image(records, ToothNumberingSystem::fdi, bare);
    persian.save(test::testOutputDir() + QStringLiteral("/chart3d_snapshot_fa.png"));
    EXPECT_NE(persian, latin);
    EXPECT_NE(latin, none);

    Chart3DSnapshot::Options empty;
    empty.width = 0;
    EXPECT_THROW(Chart3DSnapshot::render(records, ToothNumberingSystem::fdi, empty), std::exception);
}

