#include "presentation/features/home/home_fakes.h"
#include "presentation/features/home/widgets/rudodaza_day_ribbon.h"
#include "support/page_world.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <cstdio>

using namespace orvik;
using namespace orvik::homefakes;

namespace {

// A day of 30 chairs with 20 visits each, 08:00 to 18:00 in half hours.
void crowdedDay(FakeHome &home)
{
    home.clinic.operatories.clear();
    home.today.clear();
    for (int chair = 0; chair < 30; ++chair) {
        const QByteArray name = "Chair " + QByteArray::number(chair + 1);
        home.clinic.operatories << QString::fromLatin1(name);
        for (int slot = 0; slot < 20; ++slot) {
            const QByteArray id = QByteArray::number(chair * 100 + slot);
            home.today << appointment(id.constData(), name.constData(),
                                      localAt(kMonday, 8 + slot / 2, (slot % 2) * 30), 30);
        }
    }
    home.clock.setNow(localAt(kMonday, 12, 0).toUTC());
}

double perRunMicros(int runs, const std::function<void()> &run)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < runs; ++i)
        run();
    return double(timer.nsecsElapsed()) / 1000.0 / runs;
}

} // namespace

// Run on demand: --gtest_also_run_disabled_tests --gtest_filter='*HomeBenchmark*'
TEST(RudodazaHomeBenchmark, DISABLED_DeriveAndRibbonPaintAgainstBareLoops)
{
    FakeHome home;
    crowdedDay(home);
    RudodazaHomeCubit cubit(home.actions(), false);
    test::run(cubit.load(QStringLiteral("Ruvo")));
    ASSERT_EQ(cubit.state().lanes.size(), 30);
    constexpr int runs = 50;

    // the derive, as a tick on the same day does it, against a bare loop over the same appointments
    const double derive = perRunMicros(runs, [&] { test::run(cubit.tick()); });
    volatile qint64 sink = 0;
    const double bareLoop = perRunMicros(runs, [&] {
        qint64 minutes = 0;
        for (const Appointment &a : home.today)
            minutes += a.startTime.secsTo(a.endTime) / 60 + a.operatoryId.size();
        sink = sink + minutes;
    });

    // one paint of the ribbon against a bare fillRect of the same rectangles
    test::PageHost host(QStringLiteral("en"), QSize(1400, 1200));
    auto *ribbon = new RudodazaDayRibbon(false, &host);
    RudodazaDayRibbon::Data data;
    data.lanes = cubit.state().lanes;
    for (const ChairLane &lane : data.lanes)
        data.laneLabels << lane.operatoryId;
    data.now = localAt(kMonday, 12, 0);
    data.window = cubit.state().ribbonWindow;
    ribbon->setData(data);
    ribbon->setGeometry(0, 0, 1300, 1100);
    host.show();
    test::drainEvents();
    QList<QRect> rects;
    for (RudodazaChairLane *lane : ribbon->lanes())
        for (RudodazaAppointmentBlock *block : lane->blocks())
            rects << QRect(block->mapTo(ribbon, QPoint(0, 0)), block->size());
    QImage image(ribbon->size(), QImage::Format_ARGB32_Premultiplied);
    const double paint = perRunMicros(runs, [&] { ribbon->render(&image); });
    const double bareFill = perRunMicros(runs, [&] {
        QPainter p(&image);
        for (const QRect &r : rects)
            p.fillRect(r, Qt::darkGreen);
    });

    std::printf("home derive: %.0f us, bare loop over %lld appointments: %.1f us, ratio %.0f\n", derive,
                qint64(home.today.size()), bareLoop, derive / std::max(bareLoop, 0.001));
    std::printf("ribbon paint: %.0f us, bare fillRect of %lld rectangles: %.0f us, ratio %.1f\n", paint,
                qint64(rects.size()), bareFill, paint / std::max(bareFill, 0.001));
    EXPECT_GT(rects.size(), 600);
}
