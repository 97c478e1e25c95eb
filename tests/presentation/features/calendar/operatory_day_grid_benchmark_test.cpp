// On demand: a full day of the operatory grid built and painted, and one frame of a drag, against a bare
// QPainter pass that draws the same boxes with one line of text each.

#include "presentation/features/calendar/widgets/operatory_day_grid.h"

#include "support/page_world.h"
#include "support/test_env.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstdio>

using namespace orvik;

TEST(OperatoryDayGridBenchmark, DISABLED_AFullDayAndADragFrameAgainstABarePainter)
{
    const QDate day(2025, 6, 10);
    DayGridClinic clinic;
    for (int c = 1; c <= 12; ++c)
        clinic.chairs << QStringLiteral("Chair %1").arg(c);
    QList<Appointment> visits;
    for (int c = 0; c < 12; ++c)
        for (int i = 0; i < 44; ++i) {
            Appointment a;
            a.id = QStringLiteral("v%1-%2").arg(c).arg(i);
            a.patientId = a.id;
            a.operatoryId = clinic.chairs.at(c);
            // 15-minute visits from 08:00; every third chair doubles some of them up
            const int start = 480 + i * 15 - ((c % 3 == 0 && i % 4 == 1) ? 10 : 0);
            a.startTime = day.startOfDay().addSecs(start * 60LL);
            a.endTime = a.startTime.addSecs(15 * 60);
            a.visitStatus = i % 9 == 0 ? QStringLiteral("cancelled") : QStringLiteral("scheduled");
            Patient p;
            p.firstName = QStringLiteral("Patient");
            p.lastName = QString::number(i);
            a.patient = p;
            visits << a;
        }
    test::PageHost host(QStringLiteral("en"), QSize(1600, 1000));
    auto *layout = new QVBoxLayout(&host);
    auto *grid = new OperatoryDayGrid(&host);
    layout->addWidget(grid);
    grid->setCallbacks(DayGridCallbacks{{}, [](const Appointment &) {}, {}, [](const Appointment &, const QDateTime &, const QDateTime &) {}});
    host.show();
    test::drainEvents();

    constexpr int kRounds = 10;
    QImage target(2200, 1000, QImage::Format_ARGB32_Premultiplied);
    QElapsedTimer t;
    t.start();
    for (int r = 0; r < kRounds; ++r) {
        grid->setDay(day, visits, {}, clinic);
        grid->canvas()->render(&target);
    }
    const double gridMs = t.nsecsElapsed() / 1e6 / kRounds;

    const int block = grid->canvas()->focusOrder().value(5);
    t.restart();
    for (int r = 0; r < kRounds; ++r) {
        grid->canvas()->startDrag(block, false);
        grid->canvas()->updateDrag(40);
        grid->canvas()->render(&target);
        grid->canvas()->cancelDrag();
    }
    const double dragMs = t.nsecsElapsed() / 1e6 / kRounds;

    QList<QPair<QRectF, QString>> boxes;
    for (int i = 0; i < grid->plan().blocks.size(); ++i)
        boxes.append({grid->canvas()->blockRect(i), grid->canvas()->accessibleNameOf(i)});
    t.restart();
    for (int r = 0; r < kRounds; ++r) {
        QPainter p(&target);
        p.setFont(host.font());
        for (const auto &b : boxes) {
            p.fillRect(b.first, Qt::lightGray);
            p.drawText(b.first, Qt::AlignLeft | Qt::AlignTop, b.second);
        }
    }
    const double bareMs = t.nsecsElapsed() / 1e6 / kRounds;
    std::printf("day grid, %d visits in 12 chairs: build+paint %.2f ms (%.1fx bare, %.0f%% of a 16 ms frame); "
                "drag frame %.2f ms (%.1fx bare); bare painter %.2f ms\n",
                int(visits.size()), gridMs, gridMs / bareMs, gridMs / 16 * 100, dragMs, dragMs / bareMs, bareMs);
    EXPECT_GT(bareMs, 0);
}
