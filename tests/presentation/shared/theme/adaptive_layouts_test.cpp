#include "presentation/shared/theme/adaptive_layouts.h"
#include "presentation/shared/theme/glass_surface.h"
#include "presentation/shared/theme/modal_layer.h"

#include "data/local/config/clinic_config.h"
#include "support/page_world.h"
#include "support/test_env.h"

#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace orvik;

namespace {

// A child of a fixed height, to lay out.
QWidget *block(QWidget *parent, int height, const char *name = "")
{
    auto *w = new QWidget(parent);
    w->setObjectName(QString::fromLatin1(name));
    w->setFixedHeight(height);
    return w;
}

} // namespace

TEST(ListDetailLayout, TheListAloneBelow840AndTheDetailBesideItFrom840)
{
    for (const char *language : {"en", "fa"}) {
        SCOPED_TRACE(language);
        test::PageHost host(QString::fromLatin1(language));
        auto *list = new QWidget(&host);
        auto *placeholder = new QWidget(&host);
        auto *layout = new ListDetailLayout(&host, list, placeholder);
        host.resize(839, 500);
        host.show();
        layout->activate();
        EXPECT_EQ(list->geometry(), QRect(0, 0, 839, 500));
        EXPECT_FALSE(placeholder->isVisible());
        EXPECT_FALSE(layout->divider()->isVisible());

        host.resize(840, 500);
        layout->activate();
        ASSERT_TRUE(placeholder->isVisible());
        const bool rtl = std::string(language) == "fa";
        // in Persian the list pane sits on the right
        EXPECT_EQ(list->geometry(), rtl ? QRect(480, 0, 360, 500) : QRect(0, 0, 360, 500));
        EXPECT_EQ(layout->divider()->geometry(), rtl ? QRect(479, 0, 1, 500) : QRect(360, 0, 1, 500));
        EXPECT_EQ(placeholder->geometry(), rtl ? QRect(0, 0, 479, 500) : QRect(361, 0, 479, 500));

        auto *detail = new QWidget(&host);
        layout->setDetail(detail);
        layout->activate();
        EXPECT_TRUE(detail->isVisible());
        EXPECT_FALSE(placeholder->isVisible());
        EXPECT_EQ(detail->width(), 479);
    }
}

TEST(SupportingPaneLayout, StacksBelow840AndSitsBesideFrom840)
{
    struct Row {
        const char *language;
        int width;
        bool paneFirst;
        QRect content, pane;
    };
    const Row rows[] = {
        {"en", 839, true, QRect(0, 116, 839, 284), QRect(0, 0, 839, 100)},
        {"en", 839, false, QRect(0, 0, 839, 284), QRect(0, 300, 839, 100)},
        {"en", 840, true, QRect(356, 0, 484, 400), QRect(0, 0, 340, 400)},
        {"en", 840, false, QRect(0, 0, 484, 400), QRect(500, 0, 340, 400)},
        // Persian: the supporting pane first is on the right
        {"fa", 840, true, QRect(0, 0, 484, 400), QRect(500, 0, 340, 400)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.language) + " " + std::to_string(row.width) + (row.paneFirst ? " first" : ""));
        test::PageHost host(QString::fromLatin1(row.language));
        auto *content = new QWidget(&host);
        auto *pane = new QWidget(&host);
        pane->setMinimumHeight(100);
        auto *layout = new SupportingPaneLayout(&host, content, pane, row.paneFirst, 16);
        host.resize(row.width, 400);
        host.show();
        layout->activate();
        EXPECT_EQ(content->geometry(), row.content);
        EXPECT_EQ(pane->geometry(), row.pane);
    }
}

TEST(ResponsiveGrid, FiveChildrenInThreeColumnsLeaveOneEmptyCellAndStayAligned)
{
    test::PageHost host(QStringLiteral("en"));
    auto *grid = new ResponsiveGrid(&host, ResponsiveGrid::Options{360, 4, 14, 10});
    std::vector<QWidget *> cells;
    for (int i = 0; i < 5; ++i) {
        cells.push_back(block(&host, i == 1 ? 80 : 50));
        grid->addWidget(cells.back());
    }
    host.resize(1100, 600);
    host.show();
    grid->activate();
    ASSERT_EQ(grid->columns(1100), 3);
    const int cell = (1100 - 2 * 14) / 3;
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cells[i]->x(), (i % 3) * (cell + 14));
        EXPECT_EQ(cells[i]->width(), cell);
    }
    // the second row starts below the first row's tallest cell; cells sit at the top of their row
    EXPECT_EQ(cells[3]->y(), 80 + 10);
    EXPECT_EQ(cells[4]->y(), 80 + 10);
    EXPECT_EQ(cells[0]->y(), 0);
    EXPECT_EQ(grid->heightForWidth(1100), 80 + 10 + 50);

    // one column stacks across the full width
    host.resize(500, 600);
    grid->activate();
    EXPECT_EQ(cells[0]->geometry(), QRect(0, 0, 500, 50));
    EXPECT_EQ(cells[1]->geometry(), QRect(0, 60, 500, 80));
    EXPECT_EQ(grid->heightForWidth(500), 50 * 4 + 80 + 10 * 4);

    ResponsiveGrid empty(nullptr);
    EXPECT_EQ(empty.heightForWidth(800), 0);
}

TEST(AdaptiveFieldGrid, TwoColumnsFrom640NeverThree)
{
    test::PageHost host(QStringLiteral("fa"));
    auto *grid = new AdaptiveFieldGrid(&host, 320, 16, 16);
    QWidget *a = block(&host, 40);
    QWidget *b = block(&host, 40);
    QWidget *c = block(&host, 40);
    grid->addWidget(a);
    grid->addWidget(b);
    grid->addWidget(c);
    host.show();
    const struct {
        int width, columns;
    } rows[] = {{639, 1}, {640, 2}, {2000, 2}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.width);
        host.resize(row.width, 300);
        grid->activate();
        EXPECT_EQ(grid->columns(row.width), row.columns);
    }
    host.resize(640, 300);
    grid->activate();
    // right to left: the first field on the right
    EXPECT_EQ(a->geometry(), QRect(328, 0, 312, 40));
    EXPECT_EQ(b->geometry(), QRect(0, 0, 312, 40));
    EXPECT_EQ(c->geometry(), QRect(328, 56, 312, 40));
}

TEST(AdaptiveContainer, CapsTheWidthWithTheInsetsOutsideAndAnEmptyBottomBarAddsNothing)
{
    test::PageHost host(QStringLiteral("en"));
    auto *child = new QWidget(&host);
    auto *layout = new AdaptiveContainer(&host, child, 600, QMargins(20, 10, 20, 10));
    host.resize(1000, 400);
    host.show();
    layout->activate();
    EXPECT_EQ(child->geometry(), QRect(200, 10, 600, 380));
    host.resize(500, 400);
    layout->activate();
    EXPECT_EQ(child->geometry(), QRect(20, 10, 460, 380));

    QWidget page;
    auto *content = new QWidget(&page);
    auto *centred = new ContentWidth(&page, content, ContentWidth::kForms);
    page.resize(1080, 300);
    centred->activate();
    EXPECT_EQ(content->geometry(), QRect(200, 0, 680, 300));

    auto *inside = block(nullptr, 48);
    BottomSafeBar bar(inside);
    bar.show();
    EXPECT_EQ(systemBottomInset(&bar), 0);
    EXPECT_EQ(bar.sizeHint().height(), 48);
}

TEST(GlassSurface, ThePlainLookWhateverTheGlassPreference)
{
    for (const Brightness brightness : {Brightness::light, Brightness::dark}) {
        SCOPED_TRACE(brightness == Brightness::dark ? "dark" : "light");
        test::PageHost host(QStringLiteral("en"), QSize(300, 200), brightness);
        auto *surface = new GlassSurface(new QLabel(QStringLiteral(" "), nullptr), &host);
        surface->setGeometry(20, 20, 200, 120);
        auto *tinted = new GlassSurface(nullptr, &host, QMargins(16, 16, 16, 16), {}, QColor(0xC9, 0x9B, 0x4A));
        tinted->setGeometry(20, 150, 200, 40);
        host.show();
        const QImage image = host.grab().toImage();
        const RudodazaColors &c = host.theme().colors;
        EXPECT_EQ(image.pixelColor(120, 80), c.surface.toRgb());
        EXPECT_EQ(image.pixelColor(120, 170), QColor(0xC9, 0x9B, 0x4A));
        // the 1 px outline on the straight edge, the corner outside it left to the ground
        const QColor edge = image.pixelColor(120, 20);
        EXPECT_NE(edge, c.surface.toRgb());
        EXPECT_EQ(image.pixelColor(20, 20), c.canvas.toRgb());
        EXPECT_FALSE(host.theme().glass.enabled);
    }
}

TEST(GlassSheet, DrawsItsHandleOnTheSunkenSurfaceWithTopCornersOf24EvenWhenEmpty)
{
    test::PageHost host(QStringLiteral("en"), QSize(400, 300));
    host.show();
    {
        SCOPED_TRACE("empty");
        auto closing = showGlassModalSheet(&host, nullptr);
        auto *sheet = dynamic_cast<GlassSheetBody *>(ModalLayer::of(&host).top());
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->handleRect(), QRect((sheet->width() - 36) / 2, 8, 36, 4));
        EXPECT_GE(sheet->height(), 12);
        ModalLayer::of(&host).close(sheet);
        EXPECT_EQ(test::run(std::move(closing)), std::nullopt);
    }
    auto *content = new QWidget;
    content->setFixedHeight(120);
    auto closing = showGlassModalSheet(&host, content);
    auto &layer = ModalLayer::of(&host);
    ASSERT_EQ(layer.depth(), 1);
    auto *sheet = dynamic_cast<GlassSheetBody *>(layer.top());
    ASSERT_NE(sheet, nullptr);
    const QRect at = sheet->geometry();
    EXPECT_EQ(at.bottom(), host.height() - 1);
    EXPECT_EQ(at.width(), host.width());
    EXPECT_EQ(content->y(), 12); // below the handle
    const QImage image = host.grab().toImage();
    const RudodazaColors &c = host.theme().colors;
    EXPECT_EQ(image.pixelColor(at.center().x(), at.bottom() - 2), c.surfaceSunken.toRgb());
    EXPECT_NE(image.pixelColor(at.center().x(), at.top() + 9), c.surfaceSunken.toRgb()); // the handle
    EXPECT_NE(image.pixelColor(at.left() + 2, at.top() + 2), c.surfaceSunken.toRgb()); // a rounded corner
    EXPECT_EQ(image.pixelColor(at.left() + 1, at.bottom() - 1), c.surfaceSunken.toRgb()); // square below

    // Escape dismisses it: no value
    QTest::keyClick(&layer, Qt::Key_Escape);
    EXPECT_EQ(layer.depth(), 0);
    EXPECT_EQ(test::run(std::move(closing)), std::nullopt);
}

TEST(ModalLayer, ATapOutsideClosesTheTopPanelOnlyAndAResultReachesTheCaller)
{
    test::PageHost host(QStringLiteral("en"), QSize(500, 400));
    host.show();
    auto &layer = ModalLayer::of(&host);
    EXPECT_EQ(&layer, &ModalLayer::of(new QWidget(&host)));
    std::vector<std::optional<QVariant>> results;
    auto *dialog = new QFrame;
    dialog->setFixedSize(200, 100);
    auto *notice = new QFrame;
    notice->setFixedSize(100, 40);
    layer.open(dialog, ModalLayer::Placement::centre, [&](const std::optional<QVariant> &r) { results.push_back(r); });
    layer.open(notice, ModalLayer::Placement::bottom, [&](const std::optional<QVariant> &r) { results.push_back(r); });
    EXPECT_EQ(dialog->geometry(), QRect(150, 150, 200, 100));
    ASSERT_EQ(layer.top(), notice); // the notice raised inside the dialog draws above it

    QTest::mouseClick(&layer, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(layer.depth(), 1);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0]);
    layer.close(dialog, QVariant(QStringLiteral("saved")));
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1], std::optional<QVariant>(QStringLiteral("saved")));
    EXPECT_FALSE(layer.isVisible());
}

TEST(Lightbox, BlackGroundsThatFollowTheBrandColourAtOnce)
{
    test::PageHost host(QStringLiteral("en"));
    auto *inside = new QWidget;
    Lightbox lightbox(inside, &host);
    EXPECT_EQ(Theme::mc(inside).canvas, QColor::fromRgba(0xFF000000));
    EXPECT_EQ(Theme::mc(inside).surface, QColor::fromRgba(0xFF1A1A1A));
    EXPECT_EQ(Theme::mc(inside).brand, QColor::fromRgba(0xFF8FD0BC));
    EXPECT_EQ(lightbox.palette().color(QPalette::Window), QColor(Qt::black));

    ClinicSettings row;
    row.brandColor = QStringLiteral("#12564A");
    ClinicConfig::instance().apply(row);
    EXPECT_EQ(Theme::mc(inside).brand, QColor::fromRgba(0xFF55CAB5));
    EXPECT_EQ(lightbox.palette().color(QPalette::Highlight), QColor::fromRgba(0xFF55CAB5));
    ClinicConfig::instance().clear();
    EXPECT_EQ(Theme::mc(inside).brand, QColor::fromRgba(0xFF8FD0BC));
    // outside the lightbox the host's theme holds
    EXPECT_EQ(Theme::mc(&host).canvas, QColor::fromRgba(0xFFF6F4EE));
}
