#include "presentation/features/chart/three_d/chart3d_toolbar.h"
#include "presentation/features/chart/three_d/chart3d_view.h"

#include "support/page_world.h"
#include "support/test_env.h"

#include "presentation/features/chart/three_d/chart_record_fixture.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QSlider>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>

using namespace orvik;

namespace {

ClinicalRecord rec(int tooth, const char *surface, const char *code, const char *status, int minutes = 0)
{
    return test::chartRecord(tooth, surface, code, status, minutes);
}

QList<ClinicalRecord> sampleChart()
{
    return {rec(16, "O", "CARIES", "PLANNED"),       rec(16, "M", "CARIES", "WATCH", 1),
            rec(26, "WHOLE", "CROWN", "COMPLETED"),  rec(11, "WHOLE", "RCT", "COMPLETED"),
            rec(21, "WHOLE", "RCT", "PLANNED"),      rec(36, "WHOLE", "EXTRACT", "COMPLETED"),
            rec(46, "WHOLE", "IMPLANT", "COMPLETED"), rec(45, "WHOLE", "EXTRACT", "PLANNED")};
}

// A host with the toolbar over the view, as the chart page stacks them.
struct ViewWorld {
    test::PageHost host;
    Chart3DController controller;
    Chart3DView *view = nullptr;
    Chart3DToolbar *toolbar = nullptr;
    QList<int> teeth;
    QList<std::pair<int, QString>> surfaces;
    int presents = 0;

    explicit ViewWorld(const QString &language = QStringLiteral("en"), QSize size = QSize(1280, 800)) :
        host(language, size)
    {
        CameraFlight::animationsOff() = true;
        auto *column = new QVBoxLayout(&host);
        toolbar = new Chart3DToolbar(&controller, [this] { ++presents; }, &host);
        view = new Chart3DView(&controller, &host);
        column->addWidget(toolbar);
        column->addWidget(view, 1);
        set({});
        host.show();
        view->renderIfNeeded();
    }
    ~ViewWorld() { CameraFlight::animationsOff() = false; }

    void set(Chart3DViewInputs inputs)
    {
        if (inputs.records.isEmpty())
            inputs.records = sampleChart();
        inputs.onTooth = [this](int tooth) { teeth << tooth; };
        if (inputs.quick)
            inputs.onSurface = [this](int tooth, QString surface) { surfaces << std::pair{tooth, surface}; };
        view->setInputs(std::move(inputs));
        view->renderIfNeeded();
    }

    // A point of the view whose pick lands on the region kind asked for.
    std::optional<QPoint> pointOn(bool crown) const
    {
        for (int y = 10; y < view->height(); y += 7)
            for (int x = 10; x < view->width(); x += 7)
                if (const auto hit = view->pickAt(QPointF(x, y)))
                    if (surfaceId(hit->region).has_value() == crown && hit->region != MeshRegion::gum)
                        return QPoint(x, y);
        return std::nullopt;
    }
};

} // namespace

TEST(Chart3DView, AnIdleViewRendersNothingAndTheStyleIsBuiltOncePerChange)
{
    ViewWorld w;
    const int frames = w.view->framesRendered();
    const int styles = w.view->stylesBuilt();
    w.view->repaint();
    w.view->repaint();
    EXPECT_EQ(w.view->framesRendered(), frames) << "nothing changed: no frame";

    w.controller.orbit(10, 0);
    w.view->renderIfNeeded();
    EXPECT_EQ(w.view->framesRendered(), frames + 1);
    EXPECT_EQ(w.view->stylesBuilt(), styles) << "a camera change keeps the style";

    w.controller.setHovered(16);
    w.view->renderIfNeeded();
    w.view->renderIfNeeded();
    EXPECT_EQ(w.view->stylesBuilt(), styles + 1);
    EXPECT_EQ(w.view->framesRendered(), frames + 2);
}

TEST(Chart3DView, DragWheelAndThePresetChips)
{
    ViewWorld w;
    QAbstractButton *front = w.toolbar->presetChip(ChartViewPreset::facial);
    ASSERT_TRUE(front->isChecked()) << "a new chart opens on the front view";
    const double distance = w.controller.camera()->distance;
    QWheelEvent wheel(QPointF(200, 200), w.view->mapToGlobal(QPointF(200, 200)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w.view, &wheel);
    EXPECT_NEAR(w.controller.camera()->distance, distance / std::exp(-0.002 * 100), 1e-6);
    EXPECT_TRUE(front->isChecked()) << "\"Front\" stays selected after a zoom";

    const double yaw = w.controller.camera()->yawDeg;
    const QPoint start(30, 30);
    QTest::mousePress(w.view, Qt::LeftButton, {}, start);
    QTest::mouseMove(w.view, start + QPoint(5, 0));
    QTest::mouseMove(w.view, start + QPoint(15, 0));
    QTest::mouseRelease(w.view, Qt::LeftButton, {}, start + QPoint(15, 0));
    EXPECT_NEAR(w.controller.camera()->yawDeg, yaw - 4, 1e-6) << "10 px past the slop turn 4 degrees";
    EXPECT_FALSE(front->isChecked()) << "a turn clears the preset";
    EXPECT_TRUE(w.teeth.isEmpty()) << "a drag is no tap";

    front->click();
    EXPECT_TRUE(front->isChecked());
    EXPECT_NEAR(w.controller.camera()->yawDeg, 0, 1e-9);

    w.toolbar->jawSlider()->setValue(w.toolbar->jawSlider()->maximum());
    EXPECT_DOUBLE_EQ(w.controller.jawOpeningDeg(), 40);
}

TEST(Chart3DView, TapsKeysAndTheDoubleTap)
{
    ViewWorld w;
    Chart3DViewInputs quick;
    quick.quick = true;
    w.set(quick);
    const auto crown = w.pointOn(true);
    ASSERT_TRUE(crown);
    QTest::mouseClick(w.view, Qt::LeftButton, {}, *crown);
    ASSERT_EQ(w.surfaces.size(), 1) << "in quick mode a crown tap charts its surface";
    EXPECT_TRUE(w.teeth.isEmpty());
    if (const auto root = w.pointOn(false)) {
        QTest::mouseClick(w.view, Qt::LeftButton, {}, *root);
        EXPECT_EQ(w.teeth.size(), 1) << "a root tap selects the tooth";
    }

    w.set({});
    w.teeth.clear();
    w.view->setFocus();
    QTest::keyClick(w.view, Qt::Key_Right);
    EXPECT_EQ(w.teeth, QList<int>{21});
    Chart3DViewInputs on28;
    on28.selectedTooth = 28;
    w.set(on28);
    QTest::keyClick(w.view, Qt::Key_Right);
    Chart3DViewInputs on46;
    on46.selectedTooth = 46;
    w.set(on46);
    QTest::keyClick(w.view, Qt::Key_Up);
    EXPECT_EQ(w.teeth, (QList<int>{21, 18, 16}));

    // a double tap frames the tooth, R and Home fly back
    QTest::mouseDClick(w.view, Qt::LeftButton, {}, *crown);
    EXPECT_FALSE(w.controller.preset());
    QTest::keyClick(w.view, Qt::Key_R);
    EXPECT_EQ(w.controller.preset(), ChartViewPreset::facial);
    w.controller.orbit(30, 0);
    QTest::keyClick(w.view, Qt::Key_Home);
    EXPECT_EQ(w.controller.preset(), ChartViewPreset::facial);

    // a 500 ms press opens the tooth
    w.teeth.clear();
    QTest::mousePress(w.view, Qt::LeftButton, {}, *crown);
    EXPECT_TRUE(test::waitUntil([&] { return !w.teeth.isEmpty(); }, 2000));
    QTest::mouseRelease(w.view, Qt::LeftButton, {}, *crown);
    EXPECT_EQ(w.teeth.size(), 1) << "the release after a long press is no tap";
}

TEST(Chart3DView, OneAccessibleButtonPerTooth)
{
    ViewWorld w;
    QAccessibleInterface *chart = QAccessible::queryAccessibleInterface(w.view);
    ASSERT_TRUE(chart);
    EXPECT_EQ(chart->text(QAccessible::Name), QStringLiteral("3D tooth chart"));
    ASSERT_EQ(chart->childCount(), static_cast<int>(w.view->toothButtons().size()));
    ASSERT_GT(chart->childCount(), 20);
    QAccessibleInterface *first = chart->child(0);
    EXPECT_EQ(first->role(), QAccessible::Button);
    EXPECT_EQ(first->rect().size(), QSize(40, 40));
    EXPECT_TRUE(first->text(QAccessible::Name).startsWith(QStringLiteral("Tooth ")));
    first->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(w.teeth.size(), 1);
}

TEST(Chart3DView, Looks)
{
    struct Look {
        const char *name;
        const char *language;
        ToothNumberingSystem numbering;
        std::optional<int> selected;
        bool xray;
        double jaw;
        bool perio;
    };
    const Look looks[] = {
        {"chart3d_view_fa_fdi", "fa", ToothNumberingSystem::fdi, 16, false, 8, false},
        {"chart3d_view_fa_universal", "fa", ToothNumberingSystem::universal, std::nullopt, false, 8, false},
        {"chart3d_view_en_xray", "en", ToothNumberingSystem::fdi, std::nullopt, true, 8, false},
        {"chart3d_view_en_open_jaw_perio", "en", ToothNumberingSystem::fdi, std::nullopt, false, 30, true},
    };
    for (const Look &look : looks) {
        SCOPED_TRACE(look.name);
        ViewWorld w(QString::fromLatin1(look.language));
        w.controller.setXray(look.xray);
        w.controller.setJawOpeningDeg(look.jaw);
        w.controller.setShowPerio(look.perio);
        Chart3DViewInputs inputs;
        inputs.numbering = look.numbering;
        inputs.selectedTooth = look.selected;
        if (look.perio) {
            inputs.perio = PerioByTooth{{16, PerioToothData{{2, 3, 2, 2, 3, 2}, {}, {}, {}, 2}},
                                        {26, PerioToothData{{5, 4, 5, 4, 4, 5}, {true}, {}, {}, 1}},
                                        {36, PerioToothData{{7, 6, 7, 6, 6, 7}, {}, {true}, {}, 3}}};
        }
        w.set(inputs);
        EXPECT_FALSE(test::renderToPng(&w.host, QString::fromLatin1(look.name), QSize(1280, 800)).isEmpty());
    }
}
