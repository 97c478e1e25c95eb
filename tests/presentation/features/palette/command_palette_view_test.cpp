#include "palette_world_fixture.h"

#include "data/local/config/clinic_config.h"
#include "presentation/features/palette/command_palette.h"
#include "presentation/shared/actions/profile_tile_strip.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/theme/modal_layer.h"
#include "presentation/shared/theme/theme.h"
#include "support/page_world.h"
#include "support/test_env.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QListView>
#include <QTest>

#include <gtest/gtest.h>

using namespace orvik;
using namespace std::chrono_literals;

namespace {

struct Look {
    const char *language;
    Brightness brightness;
    QSize size;
};

const Look kLooks[] = {
    {"en", Brightness::light, QSize(1280, 800)}, {"fa", Brightness::light, QSize(1280, 800)},
    {"en", Brightness::dark, QSize(420, 860)},   {"fa", Brightness::dark, QSize(420, 860)},
    {"en", Brightness::dark, QSize(1280, 800)},  {"fa", Brightness::light, QSize(420, 860)},
};

QString lookName(const Look &look)
{
    return QStringLiteral("%1_%2_%3x%4")
        .arg(QString::fromLatin1(look.language), look.brightness == Brightness::dark ? "dark" : "light")
        .arg(look.size.width())
        .arg(look.size.height());
}

} // namespace

TEST(CommandPaletteView, SitsAtTheTopOnItsBarrierAndDrawsBothSections)
{
    test::PaletteWorld w;
    w.roster << test::patient(QStringLiteral("p1"), QStringLiteral("Sara"), QStringLiteral("Kamali"),
                              QStringLiteral("09121234567"))
             << test::patient(QStringLiteral("p2"), QStringLiteral("سارا"), QStringLiteral("کمالی"),
                              QStringLiteral("09351112233"))
             << test::patient(QStringLiteral("p3"), QString(), QStringLiteral("Samadi"));
    for (const Look &look : kLooks) {
        SCOPED_TRACE(lookName(look).toStdString());
        test::PageHost host(QString::fromLatin1(look.language), look.size, look.brightness);
        host.show();
        auto cubit = w.open(look.language);
        auto *palette = new CommandPalette(cubit.release(), &host);
        ModalLayer::of(&host).open(palette, ModalLayer::Placement::top, {}, CommandPalette::kBarrier);
        QTest::keyClicks(palette->queryField(), QStringLiteral("sa"));
        w.searchSettles();
        QTest::keyClick(palette->queryField(), Qt::Key_Down);
        test::drainEvents();

        const QRect frame = palette->geometry();
        EXPECT_EQ(frame.top(), 56);
        EXPECT_EQ(frame.width(), std::min(680, look.size.width() - 48));
        EXPECT_EQ(frame.left(), (look.size.width() - frame.width()) / 2);
        EXPECT_LE(frame.height(), std::min(664, look.size.height() - 112));

        QStringList headers;
        for (const PaletteRow &row : palette->model().rows())
            if (row.kind == PaletteRow::Kind::header)
                headers << row.title.toUpper();
        if (QString::fromLatin1(look.language) == QLatin1String("en"))
            EXPECT_EQ(headers, (QStringList{"PATIENTS", "GO TO"}));
        else
            EXPECT_EQ(headers, (QStringList{"بیماران", "برو به"}));

        const QImage shot = host.grab().toImage();
        // the barrier over the page: 0x8C16211E blended on the canvas
        const QColor under = host.palette().color(QPalette::Window);
        const QColor barrier = shot.pixelColor(4, look.size.height() - 4);
        const double a = 0x8C / 255.0;
        EXPECT_NEAR(barrier.red(), 0x16 * a + under.red() * (1 - a), 3);
        EXPECT_NEAR(barrier.green(), 0x21 * a + under.green() * (1 - a), 3);
        EXPECT_NEAR(barrier.blue(), 0x1E * a + under.blue() * (1 - a), 3);
        // the highlighted row (the second patient) sits on the sunken surface
        const QListView *list = palette->list();
        const QRect second = list->visualRect(palette->model().index(2));
        const QPoint probe = list->viewport()->mapTo(&host, QPoint(second.center().x(), second.top() + 3));
        EXPECT_EQ(shot.pixelColor(probe), Theme::mc(&host).surfaceSunken);
        test::renderToPng(&host, QStringLiteral("command_palette_") + lookName(look), look.size);
        // what the screen shows of the window (a real capture when the test runs on a display server)
        QTest::qWait(50);
        const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(host.winId());
        screen.save(test::testOutputDir() + QStringLiteral("/command_palette_screen_") + lookName(look)
                    + QStringLiteral(".png"));

        // a patient's quick actions
        cubit.reset();
        palette->cubit()->focusPatient(w.roster[0]);
        w.visitsArrive();
        test::renderToPng(&host, QStringLiteral("command_palette_patient_") + lookName(look), look.size);
        ModalLayer::of(&host).close(palette);
    }
}
