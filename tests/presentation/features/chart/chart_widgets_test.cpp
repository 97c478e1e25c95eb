#include "presentation/features/chart/widgets/chart_arches.h"
#include "presentation/features/chart/widgets/chart_controls.h"
#include "presentation/features/chart/widgets/chart_legends.h"
#include "presentation/features/chart/widgets/finding_pickers.h"
#include "presentation/features/chart/widgets/tooth_widget.h"

#include "data/local/config/clinic_config.h"
#include "domain/entities/clinic_settings.h"
#include "presentation/shared/kit/list_row_delegate.h"
#include "presentation/shared/kit/segmented_choice.h"
#include "support/page_world.h"
#include "support/test_env.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QGuiApplication>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "presentation/features/chart/chart_records_fixture.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

using test::chartRecord;

QMap<int, QList<ClinicalRecord>> byTooth(const QList<ClinicalRecord> &records)
{
    QMap<int, QList<ClinicalRecord>> map;
    for (const ClinicalRecord &r : records)
        map[r.toothNumber] << r;
    return map;
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

ArchInputs arch(QList<int> teeth, const QList<ClinicalRecord> &records = {},
                ToothNumberingSystem numbering = ToothNumberingSystem::fdi, bool quick = false)
{
    ArchInputs in;
    in.teeth = std::move(teeth);
    in.recordsByTooth = byTooth(records);
    in.numbering = numbering;
    in.quick = quick;
    return in;
}

struct ClinicColoursApplied {
    explicit ClinicColoursApplied(QMap<QString, QString> colours)
    {
        ClinicSettings row(QStringLiteral("c1"));
        row.toothStatusColors = std::move(colours);
        ClinicConfig::instance().apply(row);
    }
    ~ClinicColoursApplied() { ClinicConfig::instance().clear(); }
};

} // namespace

TEST(ToothWidgetTest, TheLabelIsBoldOnlyWithRecordsAndMutedWithout)
{
    test::PageHost host(QStringLiteral("en"));
    auto *tooth = new ToothWidget(&host);
    ToothInputs in;
    in.tooth = 16;
    in.label = QStringLiteral("16");
    tooth->setInputs(in);
    EXPECT_EQ(tooth->labelFont().weight(), QFont::Normal);
    EXPECT_EQ(tooth->labelInk(), host.theme().colors.inkMuted);
    EXPECT_EQ(tooth->boxRect(), QRectF(3, 4, 46, 46));

    in.records = {chartRecord(QStringLiteral("a"), 16, QStringLiteral("O"), QStringLiteral("CARIES"), QStringLiteral("PLANNED"))};
    tooth->setInputs(in);
    EXPECT_EQ(tooth->labelFont().weight(), QFont::Bold);
    EXPECT_EQ(tooth->labelInk(), host.theme().colors.ink);

    // a live theme switch repaints in the new palette: the label's ink and the tooth's ground
    host.setTheme(Brightness::dark);
    test::drainEvents();
    EXPECT_EQ(tooth->labelInk(), host.theme().colors.ink);
    tooth->resize(tooth->sizeHint());
    const QImage drawn = tooth->grab().toImage();
    EXPECT_EQ(drawn.pixelColor(3 + 23, 4 + 8).rgb(), host.theme().colors.surface.rgb());
}

TEST(ToothWidgetTest, ATapHitsItsSurfaceOrOpensTheToothAndALongPressOpensIt)
{
    test::PageHost host(QStringLiteral("en"));
    auto *tooth = new ToothWidget(&host);
    ToothInputs in;
    in.tooth = 36;
    in.label = QStringLiteral("36");
    in.surfaceTaps = true;
    tooth->setInputs(in);
    tooth->resize(tooth->sizeHint());
    host.show();
    QSignalSpy surfaces(tooth, &ToothWidget::surfaceTapped);
    QSignalSpy taps(tooth, &ToothWidget::tapped);
    // the box starts at (3, 4): near its top on a lower tooth is lingual, near its left mesial
    QTest::mouseClick(tooth, Qt::LeftButton, {}, QPoint(3 + 23, 4 + 2));
    QTest::mouseClick(tooth, Qt::LeftButton, {}, QPoint(3 + 2, 4 + 23));
    QTest::mouseClick(tooth, Qt::LeftButton, {}, QPoint(3 + 23, 4 + 23));
    ASSERT_EQ(surfaces.size(), 3);
    EXPECT_EQ(surfaces[0][0].toString(), QStringLiteral("L"));
    EXPECT_EQ(surfaces[1][0].toString(), QStringLiteral("M"));
    EXPECT_EQ(surfaces[2][0].toString(), QStringLiteral("O"));
    EXPECT_EQ(taps.size(), 0);

    // held for the platform's long-press time: the tooth opens and no surface is charted
    QTest::mousePress(tooth, Qt::LeftButton, {}, QPoint(3 + 23, 4 + 23));
    ASSERT_TRUE(test::waitUntil([&] { return taps.size() == 1; },
                                QGuiApplication::styleHints()->mousePressAndHoldInterval() + 2000));
    QTest::mouseRelease(tooth, Qt::LeftButton, {}, QPoint(3 + 23, 4 + 23));
    EXPECT_EQ(surfaces.size(), 3);

    // without surface taps a tap opens the tooth; so do Enter and Space
    in.surfaceTaps = false;
    tooth->setInputs(in);
    QTest::mouseClick(tooth, Qt::LeftButton, {}, QPoint(3 + 23, 4 + 2));
    QTest::keyClick(tooth, Qt::Key_Return);
    QTest::keyClick(tooth, Qt::Key_Space);
    EXPECT_EQ(taps.size(), 4);
    EXPECT_EQ(surfaces.size(), 3);
}

TEST(ToothWidgetTest, SpeaksAsOneSelectedButtonNamedByItsDescription)
{
    test::PageHost host(QStringLiteral("en"));
    auto *tooth = new ToothWidget(&host);
    ToothInputs in;
    in.tooth = 16;
    in.label = QStringLiteral("16");
    in.selected = true;
    in.records = {chartRecord(QStringLiteral("a"), 16, QStringLiteral("O"), QStringLiteral("CARIES"), QStringLiteral("PLANNED"))};
    tooth->setInputs(in);
    QAccessibleInterface *node = QAccessible::queryAccessibleInterface(tooth);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->role(), QAccessible::Button);
    EXPECT_TRUE(node->state().selected);
    EXPECT_EQ(node->childCount(), 0);
    EXPECT_EQ(node->text(QAccessible::Name),
              QStringLiteral("Tooth 16, Upper right first molar. Caries, Occlusal, Planned"));
    QSignalSpy taps(tooth, &ToothWidget::tapped);
    node->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(taps.size(), 1);
}

TEST(ToothCardTest, HintAndSurfaceActionsFollowTheChartingAndTheArmedCondition)
{
    test::PageHost host(QStringLiteral("en"));
    auto *card = new ToothCard(&host);
    ToothCard::Inputs in;
    in.tooth = 16;
    in.charting = true;
    in.armed = DentalConstants::conditionByCode(QStringLiteral("CARIES"));
    card->setInputs(in);
    EXPECT_EQ(card->toothView()->boxRect().height(), 58);
    EXPECT_EQ(card->hintText(), QStringLiteral("Tap a surface to chart Caries"));
    QAccessibleInterface *node = QAccessible::queryAccessibleInterface(card->toothView());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->text(QAccessible::Name), QStringLiteral("Tooth 16, Upper right first molar"));
    EXPECT_EQ(node->actionInterface()->actionNames(),
              (QStringList{"Chart Caries on Mesial", "Chart Caries on Distal", "Chart Caries on Occlusal",
                           "Chart Caries on Buccal", "Chart Caries on Lingual"}));
    QSignalSpy surfaces(card, &ToothCard::surfaceTapped);
    node->actionInterface()->doAction(QStringLiteral("Chart Caries on Buccal"));
    ASSERT_EQ(surfaces.size(), 1);
    EXPECT_EQ(surfaces[0][0].toString(), QStringLiteral("B"));

    in.armed.reset();
    card->setInputs(in);
    EXPECT_EQ(card->hintText(), QStringLiteral("Tap a surface to chart it"));
    EXPECT_TRUE(node->actionInterface()->actionNames().contains(QStringLiteral("Chart Occlusal")));
    in.charting = false;
    card->setInputs(in);
    EXPECT_EQ(card->hintText(), QStringLiteral("Tap a surface to look at it"));
    EXPECT_TRUE(node->actionInterface()->actionNames().contains(QStringLiteral("Show Occlusal")));

    test::PageHost fa(QStringLiteral("fa"));
    auto *persian = new ToothCard(&fa);
    in.charting = true;
    in.armed = DentalConstants::conditionByCode(QStringLiteral("CARIES"));
    persian->setInputs(in);
    EXPECT_EQ(persian->hintText(), QStringLiteral("برای ثبت پوسیدگی، روی یک سطح بزنید"));
    EXPECT_EQ(persian->toothView()->inputs().label, QStringLiteral("۱۶"));
}

TEST(ArchTest, OneChartedSurfaceRepaintsOnlyItsToothAndAClinicColourRepaintsEveryTooth)
{
    test::PageHost host(QStringLiteral("en"), QSize(1280, 400));
    auto *column = new ArchColumn(&host);
    column->setArches(arch(upperArchTeeth(false)), arch(lowerArchTeeth(false)));
    column->setGeometry(0, 0, 1280, column->heightForWidth(1280));
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    QMap<int, PaintCounter *> counters;
    for (ArchRow *row : {column->upper(), column->lower()})
        for (ToothWidget *tooth : row->toothViews())
            counters[tooth->inputs().tooth] = new PaintCounter(tooth);
    test::drainEvents();
    for (PaintCounter *c : counters)
        c->count = 0;

    const ClinicalRecord caries =
        chartRecord(QStringLiteral("a"), 16, QStringLiteral("O"), QStringLiteral("CARIES"), QStringLiteral("PLANNED"));
    column->setArches(arch(upperArchTeeth(false), {caries}), arch(lowerArchTeeth(false)));
    ASSERT_TRUE(test::waitUntil([&] { return counters[16]->count > 0; }));
    test::drainEvents();
    for (auto it = counters.begin(); it != counters.end(); ++it) {
        if (it.key() != 16) {
            EXPECT_EQ(it.value()->count, 0) << it.key();
        }
    }

    for (PaintCounter *c : counters)
        c->count = 0;
    const QColor before = *column->upper()->toothView(16)->plan().surface(QStringLiteral("O")).proposed;
    ClinicColoursApplied green({{QStringLiteral("PLANNED"), QStringLiteral("#00C853")}});
    ASSERT_TRUE(test::waitUntil([&] {
        for (PaintCounter *c : counters)
            if (c->count == 0)
                return false;
        return true;
    }));
    const QColor after = *column->upper()->toothView(16)->plan().surface(QStringLiteral("O")).proposed;
    EXPECT_NE(before, after);
    EXPECT_EQ(after.rgb(), QColor(QStringLiteral("#00C853")).rgb());
}

TEST(ArchTest, RowsRunLeftToRightInBothLanguagesWithTheMidlineBetween11And21)
{
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("fa")}) {
        test::PageHost host(language, QSize(1280, 400));
        auto *row = new ArchRow(&host);
        row->setInputs(arch(upperArchTeeth(false)));
        row->setScale(1);
        row->setGeometry(0, 0, 741, row->sizeHint().height());
        EXPECT_EQ(row->layoutDirection(), Qt::LeftToRight) << language.toStdString();
        const QRect first = row->toothView(18)->geometry();
        const QRect last = row->toothView(28)->geometry();
        EXPECT_LT(first.x(), last.x()) << language.toStdString();
        EXPECT_EQ(first.x(), 0);
        const QRectF midline = row->midlineRect();
        EXPECT_GE(midline.left(), row->toothView(11)->geometry().right());
        EXPECT_LE(midline.right(), row->toothView(21)->geometry().left());
        EXPECT_DOUBLE_EQ(midline.width(), 1.5);
        EXPECT_DOUBLE_EQ(midline.height(), 50);
        EXPECT_EQ(row->toothView(18)->inputs().label,
                  language == QStringLiteral("fa") ? QStringLiteral("۱۸") : QStringLiteral("18"));
    }
}

TEST(ArchTest, UniversalLabelsAndChildTeeth)
{
    test::PageHost host(QStringLiteral("fa"), QSize(1280, 400));
    auto *column = new ArchColumn(&host);
    column->setArches(arch(upperArchTeeth(false), {}, ToothNumberingSystem::universal),
                      arch(lowerArchTeeth(false), {}, ToothNumberingSystem::universal));
    EXPECT_EQ(column->upper()->toothView(18)->inputs().label, QStringLiteral("۱"));
    EXPECT_EQ(column->upper()->toothView(28)->inputs().label, QStringLiteral("۱۶"));
    EXPECT_EQ(column->lower()->toothView(48)->inputs().label, QStringLiteral("۳۲"));
    EXPECT_EQ(column->lower()->toothView(38)->inputs().label, QStringLiteral("۱۷"));
    column->setArches(arch(upperArchTeeth(true), {}, ToothNumberingSystem::universal),
                      arch(lowerArchTeeth(true), {}, ToothNumberingSystem::universal));
    EXPECT_EQ(column->upper()->toothView(55)->inputs().label, QStringLiteral("A"));
    EXPECT_EQ(column->upper()->toothView(65)->inputs().label, QStringLiteral("J"));
    EXPECT_EQ(column->lower()->toothView(85)->inputs().label, QStringLiteral("T"));
    EXPECT_EQ(column->lower()->toothView(75)->inputs().label, QStringLiteral("K"));
}

TEST(ArchTest, FitToWidthScalesTheRowToTheWidthUpTo1100)
{
    test::PageHost host(QStringLiteral("en"), QSize(1920, 400));
    auto *row = new ArchRow(&host);
    row->setInputs(arch(upperArchTeeth(false)));
    row->setFitToWidth(true);
    host.show();
    row->setGeometry(0, 0, 1000, 100);
    EXPECT_NEAR(row->scale(), 1000 / 741.5, 1e-9);
    row->setGeometry(0, 0, 1800, 100);
    EXPECT_NEAR(row->scale(), 1100 / 741.5, 1e-9);
    // centred in the width
    EXPECT_NEAR(row->toothView(18)->geometry().x(), (1800 - 1100) / 2, 1);
}

namespace {

struct ZoomWorld {
    test::PageHost host;
    ZoomableChart *zoom = nullptr;

    explicit ZoomWorld(const QString &language = QStringLiteral("en")) : host(language, QSize(390, 420))
    {
        auto *column = new ArchColumn;
        column->setArches(arch(upperArchTeeth(false)), arch(lowerArchTeeth(false)));
        zoom = new ZoomableChart(column, &host);
        auto *layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(zoom);
        layout->addStretch(1);
        host.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
        test::drainEvents();
    }
    QWidget *viewport() const { return zoom->area()->viewport(); }
    // the chart coordinate (natural units) under x of the chart area
    double chartPointAt(double x) const { return (zoom->scrollOffset() + x - 8) / zoom->scale(); }
};

} // namespace

TEST(ZoomableChartTest, TheButtonsStepThroughTheWorkedExample)
{
    ZoomWorld w;
    EXPECT_EQ(w.zoom->width(), 390);
    EXPECT_NEAR(w.zoom->zoom().fitScale(), 0.504, 0.0005);
    EXPECT_DOUBLE_EQ(w.zoom->scale(), 1.375);
    EXPECT_EQ(w.zoom->scrollOffset(), 0);
    // incisors 44 px wide at the opening scale
    EXPECT_EQ(w.zoom->chart()->upper()->toothView(11)->boxRect().width() * w.zoom->scale(), 44);
    w.zoom->zoomInButton()->click();
    EXPECT_DOUBLE_EQ(w.zoom->scale(), 2.2);
    w.zoom->zoomInButton()->click();
    EXPECT_DOUBLE_EQ(w.zoom->scale(), 3.4375);
    EXPECT_FALSE(w.zoom->zoomInButton()->isEnabled());
    EXPECT_TRUE(w.zoom->wholeMouthButton()->isEnabled());
    w.zoom->wholeMouthButton()->click();
    EXPECT_NEAR(w.zoom->scale(), 0.504, 0.0005);
    EXPECT_FALSE(w.zoom->wholeMouthButton()->isEnabled());
    EXPECT_TRUE(w.zoom->zoomInButton()->isEnabled());
}

TEST(ZoomableChartTest, AButtonZoomKeepsThePointAtTheFocusAndATinyChangeIsIgnored)
{
    ZoomWorld w;
    w.zoom->area()->horizontalScrollBar()->setValue(200);
    const double focus = w.zoom->width() / 2.0;
    const double before = w.chartPointAt(focus);
    w.zoom->zoomInButton()->click();
    test::drainEvents();
    EXPECT_NEAR(w.chartPointAt(focus), before, 1.0 / w.zoom->scale());

    const int offset = w.zoom->scrollOffset();
    const double scale = w.zoom->scale();
    w.zoom->zoomTo(scale + 0.00005, focus);
    test::drainEvents();
    EXPECT_EQ(w.zoom->scale(), scale);
    EXPECT_EQ(w.zoom->scrollOffset(), offset);
}

TEST(ZoomableChartTest, TwoFingersPinchAboutTheirPointAndOneFingerScrolls)
{
    ZoomWorld w;
    QPointingDevice *device = QTest::createTouchDevice();
    // one finger: a drag scrolls and the zoom stays
    QTest::touchEvent(w.viewport(), device).press(0, QPoint(300, 60));
    QTest::touchEvent(w.viewport(), device).move(0, QPoint(250, 60));
    QTest::touchEvent(w.viewport(), device).move(0, QPoint(150, 60));
    QTest::touchEvent(w.viewport(), device).release(0, QPoint(150, 60));
    test::drainEvents();
    EXPECT_EQ(w.zoom->scrollOffset(), 150);
    EXPECT_DOUBLE_EQ(w.zoom->scale(), 1.375);
    EXPECT_FALSE(w.zoom->chosenZoom().has_value());

    // two fingers 100 apart spreading to 150 about x 200: the chart point under them stays
    const double before = w.chartPointAt(200);
    QTest::touchEvent(w.viewport(), device).press(0, QPoint(150, 60)).press(1, QPoint(250, 60));
    QTest::touchEvent(w.viewport(), device).move(0, QPoint(125, 60)).move(1, QPoint(275, 60));
    test::drainEvents();
    EXPECT_NEAR(w.zoom->scale(), 1.375 * 1.5, 1e-6);
    EXPECT_NEAR(w.chartPointAt(200), before, 1.0 / w.zoom->scale());
    // the second finger lifts: no more zooming
    QTest::touchEvent(w.viewport(), device).stationary(0).release(1, QPoint(275, 60));
    QTest::touchEvent(w.viewport(), device).move(0, QPoint(60, 60));
    QTest::touchEvent(w.viewport(), device).release(0, QPoint(60, 60));
    test::drainEvents();
    EXPECT_NEAR(w.zoom->scale(), 1.375 * 1.5, 1e-6);

    // never past the max, whatever the spread
    QTest::touchEvent(w.viewport(), device).press(0, QPoint(180, 60)).press(1, QPoint(200, 60));
    QTest::touchEvent(w.viewport(), device).move(0, QPoint(10, 60)).move(1, QPoint(380, 60));
    QTest::touchEvent(w.viewport(), device).release(0, QPoint(10, 60)).release(1, QPoint(380, 60));
    test::drainEvents();
    EXPECT_DOUBLE_EQ(w.zoom->scale(), 3.4375);
}

TEST(ZoomableChartTest, ATrackpadZoomPinchesAboutThePointer)
{
    ZoomWorld w;
    const QPointF at(200, 60);
    const double before = w.chartPointAt(at.x());
    const QPointingDevice *pad = QPointingDevice::primaryPointingDevice();
    const QPointF global = w.viewport()->mapToGlobal(at);
    QNativeGestureEvent begin(Qt::BeginNativeGesture, pad, 2, at, at, global, 0, QPointF());
    QNativeGestureEvent zoom(Qt::ZoomNativeGesture, pad, 2, at, at, global, 0.5, QPointF());
    QCoreApplication::sendEvent(w.viewport(), &begin);
    QCoreApplication::sendEvent(w.viewport(), &zoom);
    test::drainEvents();
    EXPECT_NEAR(w.zoom->scale(), 1.375 * 1.5, 1e-6);
    EXPECT_NEAR(w.chartPointAt(at.x()), before, 1.0 / w.zoom->scale());
}

TEST(ZoomableChartTest, APersianChartStillScrollsLeftToRightWith18AtTheLeft)
{
    ZoomWorld w(QStringLiteral("fa"));
    EXPECT_EQ(w.zoom->area()->layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(w.zoom->scrollOffset(), 0);
    const int x18 = w.zoom->chart()->upper()->toothView(18)->mapTo(w.viewport(), QPoint()).x();
    const int x11 = w.zoom->chart()->upper()->toothView(11)->mapTo(w.viewport(), QPoint()).x();
    EXPECT_EQ(x18, 8);
    EXPECT_LT(x18, x11);
    EXPECT_EQ(w.zoom->chart()->upper()->toothView(18)->inputs().label, QStringLiteral("۱۸"));
}

TEST(FindingPickersTest, ChipsFollowThePicks)
{
    test::PageHost host(QStringLiteral("en"));
    auto *pickers = new FindingPickers(&host);
    const ToothConditionDef caries = *DentalConstants::conditionByCode(QStringLiteral("CARIES"));
    const ToothConditionDef crown = *DentalConstants::conditionByCode(QStringLiteral("CROWN"));
    pickers->setPicks(11, caries, QStringLiteral("B"), QStringLiteral("done"));
    EXPECT_EQ(pickers->findChildren<FindingChip *>().size(), 14 + 5 + 6);
    EXPECT_TRUE(pickers->conditionChip(QStringLiteral("CARIES"))->isChecked());
    EXPECT_EQ(pickers->conditionChip(QStringLiteral("CARIES"))->text(), QStringLiteral("Caries"));
    EXPECT_FALSE(pickers->surfaceSection()->isHidden());
    EXPECT_TRUE(pickers->surfaceChip(QStringLiteral("B"))->isChecked());
    // on a front tooth buccal reads as facial
    EXPECT_EQ(pickers->surfaceChip(QStringLiteral("B"))->text(), QStringLiteral("Facial"));
    // a stored synonym selects its status
    EXPECT_TRUE(pickers->statusChip(QStringLiteral("COMPLETED"))->isChecked());
    EXPECT_EQ(pickers->statusChip(QStringLiteral("COMPLETED"))->text(), QStringLiteral("Completed"));

    pickers->setPicks(11, crown, QStringLiteral("WHOLE"), QStringLiteral("PLANNED"));
    EXPECT_TRUE(pickers->surfaceSection()->isHidden());

    QSignalSpy chosen(pickers, &FindingPickers::statusChosen);
    pickers->statusChip(QStringLiteral("PLANNED"))->click(); // already selected: chosen again, still selected
    ASSERT_EQ(chosen.size(), 1);
    // by keyboard: Enter and Space choose the focused chip
    QSignalSpy conditions(pickers, &FindingPickers::conditionChosen);
    QTest::keyClick(pickers->conditionChip(QStringLiteral("VENEER")), Qt::Key_Return);
    QTest::keyClick(pickers->conditionChip(QStringLiteral("BRIDGE")), Qt::Key_Space);
    ASSERT_EQ(conditions.size(), 2);
    EXPECT_EQ(conditions[0][0].value<ToothConditionDef>().code, QStringLiteral("VENEER"));
    EXPECT_EQ(conditions[1][0].value<ToothConditionDef>().code, QStringLiteral("BRIDGE"));
    EXPECT_EQ(chosen[0][0].toString(), QStringLiteral("PLANNED"));
    EXPECT_TRUE(pickers->statusChip(QStringLiteral("PLANNED"))->isChecked());
}

TEST(FindingsListTest, CountsGroupsAndRowTitles)
{
    test::PageHost host(QStringLiteral("en"), QSize(600, 800));
    auto *list = new FindingsList(&host);
    OdontogramState state;
    state.loading = false;
    list->setState(state, ToothNumberingSystem::fdi);
    EXPECT_EQ(list->emptyText(), QStringLiteral("No findings charted yet. Tap a tooth to start."));

    state.records = {
        chartRecord(QStringLiteral("a"), 21, QStringLiteral("O"), QStringLiteral("CARIES"), QStringLiteral("PLANNED"), 1),
        chartRecord(QStringLiteral("b"), 48, QStringLiteral("WHOLE"), QStringLiteral("EXTRACT"), QStringLiteral("REFERRED"), 2),
        chartRecord(QStringLiteral("c"), 11, QStringLiteral("M"), QStringLiteral("CARIES"), QStringLiteral("WATCH"), 3),
    };
    list->setState(state, ToothNumberingSystem::fdi);
    EXPECT_EQ(list->countText(), QStringLiteral("3 findings"));
    ASSERT_EQ(list->toDoModel()->rowCount(), 2);
    EXPECT_EQ(list->toDoModel()->index(0).data().toString(), QStringLiteral("Tooth 21 · Incisal"));
    EXPECT_EQ(list->toDoModel()->index(1).data().toString(), QStringLiteral("Tooth 48")); // whole tooth
    ASSERT_EQ(list->onChartModel()->rowCount(), 1);
    EXPECT_EQ(list->onChartModel()->index(0).data(FindingRowRole::subtitle).toString(),
              QStringLiteral("Caries · Watch"));
    QSignalSpy chosen(list, &FindingsList::toothChosen);
    emit list->onChartView()->clicked(list->onChartModel()->index(0));
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0][0].toInt(), 11);

    state.records.resize(1);
    list->setState(state, ToothNumberingSystem::fdi);
    EXPECT_EQ(list->countText(), QStringLiteral("1 finding"));

    test::PageHost fa(QStringLiteral("fa"));
    auto *persian = new FindingsList(&fa);
    state.records = {chartRecord(QStringLiteral("a"), 21, QStringLiteral("O"), QStringLiteral("CARIES"), QStringLiteral("PLANNED")),
                     chartRecord(QStringLiteral("b"), 22, QStringLiteral("O"), QStringLiteral("CARIES"), QStringLiteral("PLANNED")),
                     chartRecord(QStringLiteral("c"), 23, QStringLiteral("O"), QStringLiteral("CARIES"), QStringLiteral("PLANNED"))};
    persian->setState(state, ToothNumberingSystem::fdi);
    EXPECT_EQ(persian->countText(), QStringLiteral("۳ مورد"));
}

TEST(ChartLegendTest, TheLegendAndTheAiLine)
{
    test::PageHost host(QStringLiteral("en"));
    auto *legend = new ChartLegend(&host);
    EXPECT_EQ(legend->texts(), (QStringList{"Colour = the work", "Outlined = planned", "Muted = already there",
                                            "Solid = done here", "Striped = watch or referred"}));
    const QList<FindingSwatch *> swatches = legend->findChildren<FindingSwatch *>();
    ASSERT_EQ(swatches.size(), 4);
    EXPECT_EQ(swatches[0]->look(), FindingLook::outlined);
    EXPECT_DOUBLE_EQ(swatches[1]->alpha(), 0.7);
    EXPECT_DOUBLE_EQ(swatches[2]->alpha(), 1.0);
    EXPECT_EQ(swatches[3]->look(), FindingLook::striped);

    auto *ai = new AiLegend(&host);
    EXPECT_EQ(ai->text(), QStringLiteral("Looking through the radiographs…"));
    ai->setFindings(true, QMap<int, QList<AiFinding>>{{16, {}}});
    EXPECT_EQ(ai->text(), QStringLiteral("No AI findings waiting for review."));
    ai->setFindings(true, QMap<int, QList<AiFinding>>{{16, {AiFinding{}}}});
    EXPECT_EQ(ai->text(),
              QStringLiteral("AI findings not yet on the chart — review them on the radiograph before charting."));
}

TEST(ChartControlsTest, SwitchesReportChangesAndQuickChartShowsOnlyWhenPossible)
{
    test::PageHost host(QStringLiteral("en"));
    auto *controls = new ChartControls(&host);
    ChartControls::Inputs in;
    controls->setInputs(in);
    EXPECT_TRUE(controls->quickChoice()->isHidden());
    in.quickAvailable = true;
    controls->setInputs(in);
    EXPECT_FALSE(controls->quickChoice()->isHidden());
    EXPECT_EQ(controls->viewChoice()->value(), QStringLiteral("view2d"));

    QSignalSpy child(controls, &ChartControls::childChanged);
    QSignalSpy numbering(controls, &ChartControls::numberingChanged);
    QSignalSpy threeD(controls, &ChartControls::threeDChanged);
    QSignalSpy quick(controls, &ChartControls::quickChanged);
    controls->teethChoice()->segment(QStringLiteral("child"))->click();
    controls->numberingChoice()->segment(QStringLiteral("universal"))->click();
    controls->viewChoice()->segment(QStringLiteral("view3d"))->click();
    controls->quickChoice()->segment(QStringLiteral("quickChart"))->click();
    controls->teethChoice()->segment(QStringLiteral("adult"))->click(); // already chosen: no change
    ASSERT_EQ(child.size(), 1);
    EXPECT_TRUE(child[0][0].toBool());
    ASSERT_EQ(numbering.size(), 1);
    EXPECT_EQ(numbering[0][0].value<ToothNumberingSystem>(), ToothNumberingSystem::universal);
    ASSERT_EQ(threeD.size(), 1);
    ASSERT_EQ(quick.size(), 1);
    EXPECT_TRUE(quick[0][0].toBool());
    EXPECT_EQ(controls->viewChoice()->segment(QStringLiteral("view3d"))->text(), QStringLiteral("3D"));
}

TEST(ChartControlsTest, ThePaletteShowsExistingForAnyStatusButPlanned)
{
    test::PageHost host(QStringLiteral("en"));
    auto *palette = new ChartPalette(&host);
    const ToothConditionDef caries = *DentalConstants::conditionByCode(QStringLiteral("CARIES"));
    EXPECT_EQ(palette->strip()->height(), 38);
    EXPECT_EQ(palette->hintText(), QStringLiteral("Tap a tooth surface to apply"));
    const struct {
        const char *status;
        const char *shown;
    } cases[] = {{"PLANNED", "PLANNED"}, {"proposed", "PLANNED"},  {"EXISTING", "EXISTING"},
                 {"WATCH", "EXISTING"},  {"COMPLETED", "EXISTING"}, {"IN_PROGRESS", "EXISTING"}};
    for (const auto &c : cases) {
        palette->setPicks(caries, QString::fromLatin1(c.status));
        EXPECT_EQ(palette->statusChoice()->value(), QString::fromLatin1(c.shown)) << c.status;
    }
    EXPECT_TRUE(palette->conditionChip(QStringLiteral("CARIES"))->isChecked());
    EXPECT_FALSE(palette->conditionChip(QStringLiteral("CROWN"))->isChecked());
    QSignalSpy status(palette, &ChartPalette::statusChosen);
    palette->statusChoice()->segment(QStringLiteral("PLANNED"))->click();
    ASSERT_EQ(status.size(), 1);
    EXPECT_EQ(status[0][0].toString(), QStringLiteral("PLANNED"));
}

TEST(ChartControlsTest, TheFilterChipsSelectOneStatusAndOnlyAllClearsIt)
{
    ClinicColoursApplied colours({{QStringLiteral("WATCH"), QStringLiteral("#123456")}});
    test::PageHost host(QStringLiteral("fa"));
    auto *filter = new FilterChips(nullptr, &host);
    EXPECT_EQ(filter->allChip()->text(), QStringLiteral("همه"));
    EXPECT_TRUE(filter->allChip()->isChecked());
    EXPECT_EQ(filter->statusChip(QStringLiteral("WATCH"))->dot()->rgb(), QColor(QStringLiteral("#123456")).rgb());
    QSignalSpy chosen(filter, &FilterChips::filterChosen);
    filter->statusChip(QStringLiteral("WATCH"))->click();
    filter->statusChip(QStringLiteral("WATCH"))->click();
    for (FindingChip *chip : filter->findChildren<FindingChip *>())
        EXPECT_EQ(chip->isChecked(), chip->value() == QStringLiteral("WATCH")) << chip->value().toStdString();
    filter->allChip()->click();
    ASSERT_EQ(chosen.size(), 3);
    EXPECT_EQ(chosen[1][0].value<std::optional<QString>>(), std::optional<QString>(QStringLiteral("WATCH")));
    EXPECT_FALSE(chosen[2][0].value<std::optional<QString>>().has_value());
    EXPECT_TRUE(filter->allChip()->isChecked());
}
