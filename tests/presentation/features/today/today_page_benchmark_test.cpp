#include "data/sync/sync_clock.h"
#include "presentation/features/today/today_page.h"
#include "presentation/features/today/widgets/today_timeline.h"
#include "support/page_world.h"
#include "support/test_env.h"

#include <QElapsedTimer>
#include <QListView>
#include <QStringListModel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstdio>

using namespace orvik;

// Run on demand: presentation_tests --gtest_also_run_disabled_tests --gtest_filter='TodayPageBenchmark.*'
TEST(TodayPageBenchmark, DISABLED_OneTickOverADayOfThreeHundredVisits)
{
    constexpr int kVisits = 300;
    constexpr int kTicks = 20;
    const QDate day = QDate::currentDate();
    TodayBoard board;
    board.date = QDateTime(day, QTime(0, 0));
    QStringList lines;
    for (int i = 0; i < kVisits; ++i) {
        TodayAppointment a;
        a.id = QStringLiteral("v%1").arg(i);
        a.patientId = QStringLiteral("p%1").arg(i);
        a.patientName = QStringLiteral("Patient %1").arg(i);
        a.operatoryId = QStringLiteral("Op %1").arg(i % 4 + 1);
        a.startTime = QDateTime(day, QTime(7, 0)).addSecs(i * 150);
        a.visitStatus = i % 3 == 0 ? QStringLiteral("arrived") : QStringLiteral("scheduled");
        if (i % 3 == 0)
            a.arrivedAt = a.startTime;
        a.confirmationStatus = QStringLiteral("unconfirmed");
        a.providerName = QStringLiteral("Dr. Karimi");
        board.appointments.append(a);
        lines << a.startTime.toString(QStringLiteral("HH:mm")) + QLatin1Char(' ') + a.patientName;
    }

    // the bare baseline: the same rows laid out once in a list view
    qint64 bareNs = 0;
    {
        test::PageHost host(QStringLiteral("en"), QSize(1280, 800));
        auto *layout = new QVBoxLayout(&host);
        QStringListModel model;
        auto *view = new QListView(&host);
        layout->addWidget(view);
        host.show();
        test::drainEvents();
        QElapsedTimer timer;
        timer.start();
        model.setStringList(lines);
        view->setModel(&model);
        view->doItemsLayout();
        QCoreApplication::processEvents();
        bareNs = timer.nsecsElapsed();
    }

    test::PageHost host(QStringLiteral("en"), QSize(1280, 800));
    TodayPageActions actions;
    actions.watchToday = [board] { return Stream<TodayBoard>::just(board); };
    auto *layout = new QVBoxLayout(&host);
    auto *page = new TodayPage(actions, &host);
    layout->addWidget(page);
    host.show();
    test::drainEvents();
    ASSERT_EQ(page->timeline()->rows().size(), kVisits);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kTicks; ++i) {
        page->state().tick();
        QCoreApplication::processEvents();
    }
    const qint64 tickNs = timer.nsecsElapsed() / kTicks;
    std::printf("one tick over %d visits: %.2f ms; a bare list view laying out the same rows once: %.2f ms; ratio x%.2f\n",
                kVisits, tickNs / 1e6, bareNs / 1e6, double(tickNs) / double(std::max<qint64>(bareNs, 1)));
}
