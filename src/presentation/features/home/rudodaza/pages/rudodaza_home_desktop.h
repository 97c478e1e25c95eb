#pragma once

#include "core/async/stream.h"
#include "presentation/features/home/rudodaza/pages/rudodaza_home_gates.h"
#include "presentation/features/home/widgets/rudodaza_day_ribbon.h"
#include "presentation/features/home/widgets/rudodaza_list_views.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QHBoxLayout;

namespace orvik {

class DirectedText;
class RudodazaAgingBar;
class AppLocalizations;
class RudodazaDayRibbon;
class RudodazaDeltaPill;
class RudodazaFrontDeskList;
class RudodazaGaugeMeter;
class RudodazaGreetingHeader;
class RudodazaKpiTile;
class RudodazaMorningBriefCard;
class RudodazaNavRail;
class RudodazaNeedsQueue;
class RudodazaPillButton;
class RudodazaSearchField;
class RudodazaSectionCard;
class RudodazaUpNextList;
class RudodazaWeekStrip;
class ScaleDownLabel;

// What the home hands its layouts: one set of actions, and the facts of the member and clinic.
struct RudodazaHomeActionsUi {
    HomeNavigate navigate; // pushes the route above the home
    std::function<void()> book;
    std::function<void()> newPatient;
    std::function<void()> commandPalette;
    std::function<void()> settings;
    std::function<void()> logOut;
};

struct RudodazaHomeDesktopFacts {
    QString clinicName;
    QString memberName;
    std::optional<QString> displayName; // the signed-in user's
    QString roleLabel;
    HomeFormat format;
    RouteTest allows = homeAllowsLocation();
    RouteTest canSee = homeCanSee();
    std::function<bool(int weekday)> worksOn;
    std::function<QWidget *(QWidget *parent)> checklistCard; // none: no card
    std::function<QWidget *(QWidget *parent)> rail; // the navigation rail; none: none
    std::function<Stream<int>()> unreadAlerts; // the bell's count (narrow); none: the alert centre's view
};

// A text link in the brand colour with a small chevron; its accessible name is its text.
class RudodazaHomeLink : public QAbstractButton {
public:
    RudodazaHomeLink(QWidget *parent, int maxLines);
    void setLinkText(const QString &text);
    QString linkText() const;
    // A tap navigates there (replacing the link's earlier route).
    void setRoute(const QString &route, HomeNavigate navigate);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DirectedText *text_ = nullptr;
    QLabel *chevron_ = nullptr;
};

// What the desktop gauge and the mobile today card both show, worked out once.
struct RudodazaTodayTexts {
    QString title;
    QString figure;
    QString caption;
    bool showPace = false;
    bool paceUp = true;
    QString pace;
    QString flow;
    std::optional<QString> ownRoute; // the own-production link's route; none: no link
    QString ownText;
    double progress = 0;
};
RudodazaTodayTexts rudodazaTodayTexts(const AppLocalizations &l10n, const HomeFormat &format,
                                      const RudodazaHomeState &state, bool financial, const RouteTest &allows);
// The day ribbon's data: the lanes with their labels in the language's digits, the legend and the window.
RudodazaDayRibbon::Data rudodazaRibbonData(const AppLocalizations &l10n, const RudodazaHomeState &state,
                                         const QDateTime &now, bool persian);
// The morning brief of a layout: the operational brief without the financial view, the AI action when allowed.
void rudodazaFillBrief(RudodazaMorningBriefCard *brief, const AppLocalizations &l10n, const HomeFormat &format,
                       const RudodazaHomeState &state, bool financial, const RouteTest &allows,
                       const HomeNavigate &navigate, const QDateTime &now);

// A tappable frame around a KPI tile; without a route it shows the tile and does not react.
class RudodazaKpiLink : public QWidget {
public:
    RudodazaKpiLink(QWidget *child, QWidget *parent = nullptr);
    void setRoute(const std::optional<QString> &route, HomeNavigate navigate);
    std::optional<QString> route() const { return route_; }
    void tap();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    std::optional<QString> route_;
    HomeNavigate navigate_;
    bool hover_ = false;
};

// The dashboard home of a wide window: the rail beside a scrolling page of the greeting bar, the setup checklist,
// the hero (gauge and day ribbon), the KPI strip with the financial view, and the bottom grid of the needs queue,
// up next with the front desk, and the morning brief with next week. Built once; render() puts a state into it.
class RudodazaHomeDesktop : public QWidget {
public:
    RudodazaHomeDesktop(RudodazaHomeActionsUi actions, std::function<RudodazaHomeDesktopFacts()> facts,
                        QWidget *parent = nullptr);
    void render(const RudodazaHomeState &state);
    // The rail again (after a change of rights).
    void rebuildRail();

    RudodazaGreetingHeader *greeting() const { return greeting_; }
    RudodazaPillButton *bookButton() const { return book_; }
    RudodazaPillButton *newPatientButton() const { return newPatient_; }
    RudodazaSearchField *search() const { return search_; }
    RudodazaSectionCard *gaugeCard() const { return gaugeCard_; }
    RudodazaGaugeMeter *gauge() const { return gauge_; }
    ScaleDownLabel *gaugeFigure() const { return gaugeFigure_; }
    ScaleDownLabel *gaugeCaption() const { return gaugeCaption_; }
    RudodazaDeltaPill *pacePill() const { return pace_; }
    RudodazaDayRibbon *ribbon() const { return ribbon_; }
    QWidget *kpiStrip() const { return kpiCard_; }
    QList<RudodazaKpiTile *> kpiTiles() const { return tiles_; }
    QList<RudodazaKpiLink *> kpiLinks() const { return links_; }
    RudodazaNeedsQueue *needs() const { return needs_; }
    RudodazaUpNextList *upNext() const { return upNext_; }
    QWidget *todayBoardLink() const { return todayBoard_; }
    RudodazaFrontDeskList *frontDesk() const { return frontDesk_; }
    RudodazaMorningBriefCard *brief() const { return brief_; }
    QWidget *nextWeek() const { return nextWeekCard_; }
    RudodazaWeekStrip *weekStrip() const { return week_; }
    QWidget *ownProductionLink() const { return ownLink_; }
    QWidget *rail() const { return rail_; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void build();
    void placeKpiHeaders();
    RudodazaHomeActionsUi actions_;
    std::function<RudodazaHomeDesktopFacts()> facts_;
    RudodazaHomeState state_;
    QHBoxLayout *frame_ = nullptr;
    QPointer<QWidget> rail_;
    RudodazaGreetingHeader *greeting_ = nullptr;
    RudodazaSearchField *search_ = nullptr;
    RudodazaPillButton *book_ = nullptr;
    RudodazaPillButton *newPatient_ = nullptr;
    RudodazaSectionCard *gaugeCard_ = nullptr;
    RudodazaGaugeMeter *gauge_ = nullptr;
    ScaleDownLabel *gaugeFigure_ = nullptr;
    ScaleDownLabel *gaugeCaption_ = nullptr;
    RudodazaDeltaPill *pace_ = nullptr;
    DirectedText *flow_ = nullptr;
    QWidget *paceWrap_ = nullptr;
    QWidget *ownLink_ = nullptr;
    DirectedText *ownText_ = nullptr;
    RudodazaSectionCard *ribbonCard_ = nullptr;
    QLabel *bookedPill_ = nullptr;
    RudodazaDayRibbon *ribbon_ = nullptr;
    QWidget *kpiCard_ = nullptr;
    QWidget *kpiGap_ = nullptr;
    QList<RudodazaKpiTile *> tiles_;
    QList<RudodazaKpiLink *> links_;
    QList<RudodazaKpiTileData> tileData_;
    RudodazaNeedsQueue *needs_ = nullptr;
    QLabel *upNextTitle_ = nullptr;
    QWidget *todayBoard_ = nullptr;
    QLabel *todayBoardText_ = nullptr;
    RudodazaUpNextList *upNext_ = nullptr;
    QLabel *deskTitle_ = nullptr;
    RudodazaFrontDeskList *frontDesk_ = nullptr;
    RudodazaMorningBriefCard *brief_ = nullptr;
    QWidget *nextWeekGap_ = nullptr;
    RudodazaSectionCard *nextWeekCard_ = nullptr;
    QLabel *nextWeekShare_ = nullptr;
    RudodazaWeekStrip *week_ = nullptr;
};

} // namespace orvik
