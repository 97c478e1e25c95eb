#include "presentation/features/chart/three_d/chart3d_view.h"

#include "core/dental3d/scene_style_fixture.h"
#include "support/page_world.h"
#include "support/test_env.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

using namespace orvik;

namespace {

double medianOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// About sixty records over the whole mouth: fillings, crowns, canals, extractions, implants, watched caries.
QList<ClinicalRecord> fullChart()
{
    QList<ClinicalRecord> records;
    const char *codes[] = {"CARIES", "COMPOSITE", "AMALGAM", "SEALANT"};
    const char *statuses[] = {"PLANNED", "COMPLETED", "WATCH", "EXISTING"};
    const char *surfaces[] = {"M", "D", "O", "B", "L"};
    int n = 0;
    for (int quadrant : {1, 2, 3, 4})
        for (int position = 1; position <= 8; ++position) {
            const int tooth = quadrant * 10 + position;
            for (int k = 0; k < 2; ++k, ++n) {
                ClinicalRecord r;
                r.id = QStringLiteral("b%1").arg(n);
                r.patientId = QStringLiteral("p1");
                r.toothNumber = tooth;
                r.surfaceId = QString::fromLatin1(surfaces[(n + k) % 5]);
                r.conditionCode = QString::fromLatin1(codes[n % 4]);
                r.status = QString::fromLatin1(statuses[(n / 3) % 4]);
                r.dateRecorded = QDateTime::fromSecsSinceEpoch(1767225600).addSecs(n * 60);
                records << r;
            }
        }
    for (auto [tooth, code, status] : {std::tuple{11, "RCT", "COMPLETED"}, {21, "RCT", "PLANNED"}, {36, "EXTRACT", "COMPLETED"},
                                      {46, "IMPLANT", "COMPLETED"}, {26, "CROWN", "PLANNED"}}) {
        ClinicalRecord r;
        r.id = QStringLiteral("w%1").arg(tooth);
        r.patientId = QStringLiteral("p1");
        r.toothNumber = tooth;
        r.surfaceId = QStringLiteral("WHOLE");
        r.conditionCode = QString::fromLatin1(code);
        r.status = QString::fromLatin1(status);
        r.dateRecorded = QDateTime::fromSecsSinceEpoch(1767225600).addSecs(10000);
        records << r;
    }
    return records;
}

} // namespace

// A view's frame (style from its cache, render, rasterise, overlays, blit) of a full chart with numbers, gums,
// perio and AI layers on, against the bare render plus rasterise and QPainter's flat fill of the same
// triangles, each frame timed next to the others.
TEST(Chart3DViewBenchmark, DISABLED_FrameRates)
{
    struct Case {
        const char *name;
        QSize size;
        bool xray;
        bool lowDetail;
        bool drag;
    };
    const Case cases[] = {
        {"1920x1080 normal", {1920, 1080}, false, false, false}, {"1920x1080 x-ray", {1920, 1080}, true, false, false},
        {"1920x1080 drag", {1920, 1080}, false, false, true},    {"1920x1080 low detail", {1920, 1080}, false, true, false},
        {"1280x800 normal", {1280, 800}, false, false, false},   {"1280x800 x-ray", {1280, 800}, true, false, false},
    };
    PerioByTooth perio;
    for (int tooth : {16, 26, 36, 46, 11, 21})
        perio.insert(tooth, PerioToothData{{2, 4, 6, 3, 5, 7}, {true, false, true}, {false, true}, {}, 2});
    AiFindingsByTooth ai{{17, {AiFinding{17, QStringLiteral("CARIES")}}}, {47, {AiFinding{47, QStringLiteral("FRACTURE")}}}};
    for (const Case &c : cases) {
        test::PageHost host(QStringLiteral("en"), c.size);
        auto *column = new QVBoxLayout(&host);
        column->setContentsMargins(0, 0, 0, 0);
        Chart3DController controller;
        controller.setXray(c.xray);
        controller.setShowPerio(true);
        controller.setShowAi(true);
        auto *view = new Chart3DView(&controller, &host);
        column->addWidget(view);
        Chart3DViewInputs inputs;
        inputs.records = fullChart();
        inputs.perio = perio;
        inputs.aiFindings = ai;
        inputs.lowDetail = c.lowDetail;
        view->setInputs(inputs);
        host.show();
        test::drainEvents();
        view->repaint();
        const auto scene = DentalScene::of(false);
        QImage bare(view->size(), QImage::Format_ARGB32_Premultiplied);
        QImage flat(view->size(), QImage::Format_ARGB32_Premultiplied);
        std::vector<double> viewMs, bareMs, flatMs;
        // the bare frame draws the same styled scene, without the view around it
        const Chart3DStyle same = chart3DStyle(Chart3DPalette::light(), perio, inputs.records, std::nullopt, std::nullopt, ai);
        const auto drawn = c.lowDetail ? DentalScene::of(false, ToothGenerator{16, 6, 2}) : scene;
        for (int frame = 0; frame < 41; ++frame) {
            QElapsedTimer t;
            t.start();
            if (c.drag)
                controller.orbit(1, 0);
            else
                controller.setCamera(*controller.camera());
            view->repaint();
            viewMs.push_back(t.nsecsElapsed() / 1e6);
            t.restart();
            const RenderedFrame f = SceneRenderer().render(*drawn, controller.settings(), same.scene);
            TriangleRasterizer::draw(bare, f.batches, 0xFFF6F3EE);
            bareMs.push_back(t.nsecsElapsed() / 1e6);
            t.restart();
            flat.fill(0xFFF6F3EE);
            test::paintFlat(flat, f.batches);
            flatMs.push_back(t.nsecsElapsed() / 1e6);
        }
        const double v = medianOf(viewMs), b = medianOf(bareMs), q = medianOf(flatMs);
        std::printf("%-22s %dx%d view %6.1f fps (%5.2f ms)  bare render+raster %5.2f ms  QPainter flat %5.2f ms  "
                    "view/bare %4.2f  view/QPainter %4.2f\n",
                    c.name, view->width(), view->height(), 1000.0 / v, v, b, q, v / b, v / q);
    }
    std::fflush(stdout);
}
