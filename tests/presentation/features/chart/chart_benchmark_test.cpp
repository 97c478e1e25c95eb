#include "presentation/features/chart/rules/chart_layout_rules.h"
#include "presentation/features/chart/rules/tooth_drawing.h"
#include "presentation/features/chart/widgets/chart_arches.h"
#include "presentation/features/chart/widgets/tooth_widget.h"

#include "support/page_world.h"
#include "support/test_env.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

using namespace orvik;

namespace {

// About sixty records of every kind the chart draws: fills, washes, hatches, rings, crosses, gone teeth, markers.
QList<ClinicalRecord> benchmarkChart()
{
    const char *codes[] = {"CARIES", "COMPOSITE", "AMALGAM", "SEALANT", "FRACTURE"};
    const char *statuses[] = {"PLANNED", "EXISTING", "COMPLETED", "WATCH", "REFERRED", "IN_PROGRESS"};
    const char *surfaces[] = {"M", "D", "O", "B", "L"};
    QList<ClinicalRecord> records;
    int n = 0;
    auto add = [&](int tooth, const QString &surface, const QString &code, const QString &status) {
        ClinicalRecord r;
        r.id = QStringLiteral("b%1").arg(++n);
        r.patientId = QStringLiteral("p1");
        r.toothNumber = tooth;
        r.surfaceId = surface;
        r.conditionCode = code;
        r.status = status;
        r.dateRecorded = QDateTime(QDate(2026, 1, 1), QTime(8, 0)).addSecs(60 * n);
        records << r;
    };
    const QList<int> teeth = upperArchTeeth(false) + lowerArchTeeth(false);
    for (int i = 0; i < teeth.size(); ++i) {
        add(teeth[i], QString::fromLatin1(surfaces[i % 5]), QString::fromLatin1(codes[i % 5]),
            QString::fromLatin1(statuses[i % 6]));
        if (i % 2 == 0)
            add(teeth[i], QString::fromLatin1(surfaces[(i + 2) % 5]), QString::fromLatin1(codes[(i + 1) % 5]),
                QString::fromLatin1(statuses[(i + 1) % 6]));
    }
    add(17, QStringLiteral("WHOLE"), QStringLiteral("CROWN"), QStringLiteral("PLANNED"));
    add(26, QStringLiteral("WHOLE"), QStringLiteral("BRIDGE"), QStringLiteral("PLANNED"));
    add(26, QStringLiteral("WHOLE"), QStringLiteral("CROWN"), QStringLiteral("EXISTING"));
    add(18, QStringLiteral("WHOLE"), QStringLiteral("EXTRACT"), QStringLiteral("PLANNED"));
    add(28, QStringLiteral("WHOLE"), QStringLiteral("EXTRACT"), QStringLiteral("COMPLETED"));
    add(38, QStringLiteral("WHOLE"), QStringLiteral("EXTRACT"), QStringLiteral("WATCH"));
    add(48, QStringLiteral("WHOLE"), QStringLiteral("MISSING"), QStringLiteral("EXISTING"));
    add(22, QStringLiteral("WHOLE"), QStringLiteral("MISSING"), QStringLiteral("EXISTING"));
    add(22, QStringLiteral("WHOLE"), QStringLiteral("IMPLANT"), QStringLiteral("PLANNED"));
    add(36, QStringLiteral("WHOLE"), QStringLiteral("RCT"), QStringLiteral("COMPLETED"));
    add(36, QStringLiteral("WHOLE"), QStringLiteral("PERIAPICAL"), QStringLiteral("WATCH"));
    add(46, QStringLiteral("WHOLE"), QStringLiteral("BONE_LOSS"), QStringLiteral("EXISTING"));
    return records;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

} // namespace

// Both arches fit to a 1920-wide body, painted into a 1920×1080 image frame after frame, against QPainter's
// plain fill of the same region polygons in the same colours (no clips, hatches, rings or labels) into another.
TEST(ChartBenchmark, DISABLED_TwoArchesAt1920)
{
    const QList<ClinicalRecord> records = benchmarkChart();
    QMap<int, QList<ClinicalRecord>> byTooth;
    for (const ClinicalRecord &r : records)
        byTooth[r.toothNumber] << r;
    test::PageHost host(QStringLiteral("en"), QSize(1920, 1080));
    auto *column = new ArchColumn(&host);
    ArchInputs upper{upperArchTeeth(false), byTooth, ToothNumberingSystem::fdi, false, std::nullopt};
    ArchInputs lower{lowerArchTeeth(false), byTooth, ToothNumberingSystem::fdi, false, std::nullopt};
    column->setArches(upper, lower);
    column->setGeometry(0, 0, 1920, column->heightForWidth(1920));
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));

    // the bare baseline: each tooth's five regions filled flat at its place and scale
    struct Flat {
        QTransform at;
        QList<std::pair<QPainterPath, QColor>> regions;
    };
    QList<Flat> flats;
    for (ArchRow *row : {column->upper(), column->lower()})
        for (ToothWidget *tooth : row->toothViews()) {
            Flat flat;
            const QPointF origin = tooth->mapTo(&host, QPoint()) + tooth->boxRect().topLeft() * tooth->scale();
            flat.at = QTransform::fromTranslate(origin.x(), origin.y()).scale(tooth->scale(), tooth->scale());
            const ToothRegions regions = ToothRegions::of(tooth->boxRect().size());
            const bool up = row == column->upper();
            const bool right = onPatientsRight(tooth->inputs().tooth);
            for (const QString &s : {QStringLiteral("B"), QStringLiteral("L"), QStringLiteral("O"), QStringLiteral("M"),
                                     QStringLiteral("D")}) {
                const SurfacePaint paint = tooth->plan().surface(s);
                const QColor colour = paint.fill ? *paint.fill
                                      : paint.proposed ? *paint.proposedWash()
                                      : paint.flagged  ? *paint.flagged
                                                       : QColor(Qt::white);
                flat.regions << std::pair{regions.region(s, up, right), colour};
            }
            flats << flat;
        }

    QImage frame(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    QImage bare(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    const int frames = 60;
    QList<double> chartMs, bareMs, ratios;
    QElapsedTimer timer;
    for (int i = 0; i < frames; ++i) {
        timer.start();
        frame.fill(Qt::white);
        // the page repaints the chart's own region: the two arches
        {
            QPainter painter(&frame);
            column->render(&painter, column->mapTo(&host, QPoint()));
        }
        const double chart = timer.nsecsElapsed() / 1e6;
        timer.start();
        bare.fill(Qt::white);
        {
            QPainter painter(&bare);
            for (const Flat &flat : flats) {
                painter.setTransform(flat.at);
                for (const auto &[path, colour] : flat.regions)
                    painter.fillPath(path, colour);
            }
        }
        const double flat = timer.nsecsElapsed() / 1e6;
        chartMs << chart;
        bareMs << flat;
        ratios << chart / std::max(flat, 1e-6);
    }

    // the painters alone, afresh every frame (what a tooth costs when its drawing changes)
    QList<double> paintersMs;
    QImage fresh(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    for (int i = 0; i < frames; ++i) {
        timer.start();
        fresh.fill(Qt::white);
        QPainter painter(&fresh);
        for (ArchRow *row : {column->upper(), column->lower()})
            for (ToothWidget *tooth : row->toothViews()) {
                const QPointF origin = tooth->mapTo(&host, QPoint()) + tooth->boxRect().topLeft() * tooth->scale();
                painter.setTransform(QTransform::fromTranslate(origin.x(), origin.y()).scale(tooth->scale(), tooth->scale()));
                ToothPaintInputs in;
                in.plan = tooth->plan();
                in.type = toothTypeOf(tooth->inputs().tooth);
                in.patientsRight = onPatientsRight(tooth->inputs().tooth);
                in.upper = row == column->upper();
                in.outline = Qt::gray;
                in.surface = Qt::white;
                paintTooth(painter, tooth->boxRect().size(), in);
                if (!in.plan.markers.isEmpty()) {
                    painter.translate(0, tooth->boxRect().height() + 4);
                    paintMarkerDots(painter, in.plan.markers, Qt::white);
                }
            }
        paintersMs << timer.nsecsElapsed() / 1e6;
    }

    // one charted surface repaints only its tooth
    int repainted = 0;
    class Counter : public QObject {
    public:
        int *count;
        explicit Counter(int *c) : count(c) { }
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                ++*count;
            return false;
        }
    };
    Counter counter(&repainted);
    QList<ToothWidget *> all = column->upper()->toothViews() + column->lower()->toothViews();
    for (ToothWidget *tooth : all)
        tooth->installEventFilter(&counter);
    test::drainEvents();
    repainted = 0;
    ClinicalRecord extra = records.first();
    extra.id = QStringLiteral("extra");
    extra.toothNumber = 14;
    extra.surfaceId = QStringLiteral("O");
    upper.recordsByTooth[14] << extra;
    column->setArches(upper, lower);
    test::waitUntil([&] { return repainted > 0; });
    test::drainEvents();

    // all 32 paint plans rebuilt after a chart change
    QList<double> planMs;
    for (int i = 0; i < 200; ++i) {
        timer.start();
        for (int tooth : upperArchTeeth(false) + lowerArchTeeth(false))
            (void)ToothPaintPlan::of(tooth, byTooth.value(tooth));
        planMs << timer.nsecsElapsed() / 1e6;
    }

    std::printf("[chart 2D] %lld records, %d frames at 1920x1080\n", static_cast<long long>(records.size()), frames);
    std::printf("[chart 2D] median frame %.2f ms (%.0f fps); bare polygon fill %.2f ms; median ratio %.2f\n",
                median(chartMs), 1000.0 / median(chartMs), median(bareMs), median(ratios));
    std::printf("[chart 2D] all 32 teeth painted afresh %.2f ms (%.0f fps); ratio to the bare fill %.2f\n",
                median(paintersMs), 1000.0 / median(paintersMs), median(paintersMs) / std::max(median(bareMs), 1e-6));
    std::printf("[chart 2D] one charted surface repainted %d of %lld teeth\n", repainted,
                static_cast<long long>(all.size()));
    std::printf("[chart 2D] 32 paint plans rebuilt in %.3f ms (median of 200)\n", median(planMs));
    EXPECT_EQ(repainted, 1);
}
