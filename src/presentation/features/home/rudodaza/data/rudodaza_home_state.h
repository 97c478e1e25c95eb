#pragma once

#include "presentation/features/home/rudodaza/data/rudodaza_home_metrics.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace orvik {

// Everything the home dashboard shows, derived from one read of the stores and one present time. Money in the
// clinic's currency, times local; no texts but the greeting name.
struct RudodazaHomeState {
    bool loading = true;
    std::optional<QString> error; // "load_failed"
    QString greetingName;
    GreetingSlot greetingSlot = GreetingSlot::morning;
    double productionToday = 0;
    double dailyGoal = 0;
    double paceGap = 0; // ahead of pace when positive
    int doneCount = 0;
    int inChairCount = 0;
    int toGoCount = 0;
    int visitCount = 0;
    QList<ChairLane> lanes;
    RibbonWindow ribbonWindow = RibbonWindow::hours(8, 17);
    double productionMtd = 0;
    double collectedMtd = 0;
    double productionPriorMtd = 0;
    double collectedPriorMtd = 0;
    double arOutstanding = 0;
    double acceptanceRate = 0;
    bool hasAcceptance = false;
    int newPatientsMtd = 0;
    QList<MonthPoint> months;
    ArAging aging = ArAging::unaged(0);
    QList<NeedsQueueItem> needs;
    QList<UpNextItem> upNext;
    int waitingCount = 0;
    int unconfirmedCount = 0;
    int declinedCount = 0;
    QList<MorningBriefItem> morningBrief;
    double nextWeekBookedPct = 0;
    bool hasNextWeek = false;
    QList<NextWeekDay> nextWeekDays;
    std::optional<QDateTime> now;
    bool worksToday = true;
    std::optional<double> ownProductionToday;

    // Production over the goal, 0..1; 0 without a goal.
    double productionProgress() const;

    // A copy with only these replaced (the rest is copied).
    RudodazaHomeState copyWith(std::optional<bool> loading, std::optional<std::optional<QString>> error,
                               std::optional<QList<MorningBriefItem>> morningBrief) const;

    // Every field; `now` as an instant.
    bool operator==(const RudodazaHomeState &) const = default;
};

inline const QString kHomeLoadFailed = QStringLiteral("load_failed");

} // namespace orvik
