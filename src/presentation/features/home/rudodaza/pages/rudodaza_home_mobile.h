#pragma once

#include "core/async/stream.h"
#include "presentation/features/home/rudodaza/pages/rudodaza_home_desktop.h"
#include "presentation/shared/chrome/navigation_shell.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace orvik {

class DirectedText;
class RudodazaDayRibbon;
class RudodazaDeltaPill;
class RudodazaGreetingHeader;
class RudodazaKpiTile;
class RudodazaMorningBriefCard;
class RudodazaNeedsQueue;
class RudodazaProgressBar;
class RudodazaSectionCard;
class RudodazaUpNextList;
class ScaleDownLabel;

// The narrow chrome of a home (the dashboard's and the lab bench's): the top bar with the bell's count, the tab bar
// with the home selected, and the unread counts the bell follows.
RudodazaTopBar::Args rudodazaHomeTopBarArgs(const RudodazaHomeActionsUi &actions, const RudodazaHomeDesktopFacts &facts,
                                            int unread);
RudodazaTabBar::Args rudodazaHomeTabBarArgs(const RudodazaHomeActionsUi &actions, QWidget *frame);
Stream<int> rudodazaUnreadAlerts(const RudodazaHomeDesktopFacts &facts);

// The dashboard home of a narrow window: the top bar with the bell, one scrolling column (greeting, the today
// card that merges the gauge and the ribbon, the setup checklist, the KPI rail with the financial view, the needs
// queue, up next and the morning brief) and the tab bar with the home selected. Built once; render() puts a
// state into it; rebuildChrome() redraws the top bar and the tab bar after a change of rights.
class RudodazaHomeMobile : public QWidget {
public:
    RudodazaHomeMobile(RudodazaHomeActionsUi actions, std::function<RudodazaHomeDesktopFacts()> facts,
                       QWidget *parent = nullptr);
    ~RudodazaHomeMobile() override;
    void render(const RudodazaHomeState &state);
    void rebuildChrome();

    RudodazaTopBar *topBar() const { return topBar_; }
    RudodazaTabBar *tabBar() const { return tabBar_; }
    RudodazaGreetingHeader *greeting() const { return greeting_; }
    RudodazaSectionCard *todayCard() const { return todayCard_; }
    ScaleDownLabel *todayFigure() const { return figure_; }
    QLabel *todayCaption() const { return caption_; }
    RudodazaDeltaPill *pacePill() const { return pace_; }
    RudodazaProgressBar *progress() const { return progress_; }
    RudodazaHomeLink *ownProductionLink() const { return ownLink_; }
    RudodazaDayRibbon *ribbon() const { return ribbon_; }
    QWidget *kpiRail() const { return kpiRail_; }
    QList<RudodazaKpiTile *> kpiTiles() const { return tiles_; }
    QList<RudodazaKpiLink *> kpiLinks() const { return links_; }
    RudodazaNeedsQueue *needs() const { return needs_; }
    RudodazaUpNextList *upNext() const { return upNext_; }
    RudodazaHomeLink *todayBoardLink() const { return todayBoard_; }
    RudodazaMorningBriefCard *brief() const { return brief_; }

private:
    void build();
    void rebuildTopBar();
    RudodazaHomeActionsUi actions_;
    std::function<RudodazaHomeDesktopFacts()> facts_;
    QVBoxLayout *frame_ = nullptr;
    RudodazaTopBar *topBar_ = nullptr;
    RudodazaTabBar *tabBar_ = nullptr;
    int unread_ = 0;
    Subscription alerts_;
    RudodazaGreetingHeader *greeting_ = nullptr;
    RudodazaSectionCard *todayCard_ = nullptr;
    ScaleDownLabel *figure_ = nullptr;
    QLabel *caption_ = nullptr;
    RudodazaDeltaPill *pace_ = nullptr;
    DirectedText *flow_ = nullptr;
    QWidget *ownGap_ = nullptr;
    RudodazaHomeLink *ownLink_ = nullptr;
    RudodazaProgressBar *progress_ = nullptr;
    QLabel *dayTitle_ = nullptr;
    QWidget *dayRow_ = nullptr;
    QLabel *bookedPill_ = nullptr;
    RudodazaDayRibbon *ribbon_ = nullptr;
    QWidget *kpiRail_ = nullptr;
    QWidget *kpiGap_ = nullptr;
    QList<RudodazaKpiTile *> tiles_;
    QList<RudodazaKpiLink *> links_;
    RudodazaNeedsQueue *needs_ = nullptr;
    QLabel *upNextTitle_ = nullptr;
    RudodazaHomeLink *todayBoard_ = nullptr;
    RudodazaUpNextList *upNext_ = nullptr;
    RudodazaMorningBriefCard *brief_ = nullptr;
};

} // namespace orvik
