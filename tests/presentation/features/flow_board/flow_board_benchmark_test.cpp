#include "core/async/clock.h"
#include "presentation/features/flow_board/flow_board_page.h"
#include "support/page_world.h"
#include "support/test_env.h"

#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QListView>
#include <QStringListModel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstdio>

using namespace orvik;

// Run on demand: presentation_tests --gtest_also_run_disabled_tests --gtest_filter='FlowBoardBenchmark.*'
TEST(FlowBoardBenchmark, DISABLED_RebuildAfterOneChangeAgainstBareListViews)
{
    constexpr int kChairs = 40;
    constexpr int kVisits = 600;
    const QDate day(2026, 3, 10);
    FlowBoardPage::deviceClock = [day] { return QDateTime(day, QTime(10, 0)); };
    QList<Appointment> list;
    QStringList chairs;
    for (int c = 0; c < kChairs; ++c)
        chairs << QStringLiteral("Op %1").arg(c + 1);
    for (int i = 0; i < kVisits; ++i) {
        Appointment a;
        a.id = QStringLiteral("v%1").arg(i);
        a.patientId = QStringLiteral("p%1").arg(i);
        a.operatoryId = chairs[i % kChairs];
        a.startTime = QDateTime(day, QTime(8, 0)).addSecs(60 * (i / kChairs) * 20);
        a.visitStatus = QStringLiteral("scheduled");
        a.confirmationStatus = QStringLiteral("sent");
        Patient p;
        p.id = a.patientId;
        p.firstName = QStringLiteral("Patient");
        p.lastName = QString::number(i);
        a.patient = p;
        list << a;
    }
    Broadcaster<QList<Appointment>> stream;
    FakeClock timers;
    FlowBoardActions actions;
    actions.watchDay = [&](QDateTime) { return stream.stream(); };
    actions.chairs = [&] { return chairs; };
    actions.canSchedule = [] { return true; };
    actions.timers = &timers;

    test::PageHost host("en", {1280, 800});
    auto *layout = new QVBoxLayout(&host);
    auto *page = new FlowBoardPage(actions, &host);
    layout->addWidget(page);
    host.show();
    test::drainEvents();
    stream.add(list);
    ASSERT_TRUE(test::waitUntil([&] { return page->cards().size() == kVisits; }));

    list[kVisits / 2].visitStatus = QStringLiteral("arrived");
    QElapsedTimer board;
    board.start();
    const int before = page->state().received();
    stream.add(list);
    ASSERT_TRUE(test::waitUntil([&] { return page->state().received() > before; }, 60000));
    test::drainEvents();
    const double boardMs = board.nsecsElapsed() / 1e6;

    QWidget bare;
    bare.resize(1280, 800);
    auto *row = new QHBoxLayout(&bare);
    QList<QStringListModel *> models;
    QElapsedTimer baseline;
    baseline.start();
    for (int c = 0; c < kChairs; ++c) {
        QStringList rows;
        for (int i = c; i < kVisits; i += kChairs)
            rows << QStringLiteral("%1 · Patient %2 · Scheduled · Reminder sent").arg(list[i].startTime.toString("HH:mm")).arg(i);
        auto *model = new QStringListModel(rows, &bare);
        auto *view = new QListView(&bare);
        view->setModel(model);
        row->addWidget(view);
    }
    bare.show();
    test::drainEvents();
    const double bareMs = baseline.nsecsElapsed() / 1e6;
    std::printf("flow board rebuild after one change, %d chairs, %d visits: %.1f ms; bare QListViews laid out once: "
                "%.1f ms; ratio x%.1f\n",
                kChairs, kVisits, boardMs, bareMs, boardMs / bareMs);
    FlowBoardPage::deviceClock = [] { return QDateTime::currentDateTime(); };
}
