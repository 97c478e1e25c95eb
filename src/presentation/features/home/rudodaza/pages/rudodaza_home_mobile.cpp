#include "presentation/features/home/rudodaza/pages/rudodaza_home_mobile.h"

#include "core/theme/home_tokens.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/digits.h"
#include "data/alerts/alert_center.h"
#include "l10n/app_localizations.h"
#include "presentation/features/home/widgets/rudodaza_day_ribbon.h"
#include "presentation/features/home/widgets/rudodaza_figure_views.h"
#include "presentation/features/home/widgets/rudodaza_list_views.h"
#include "presentation/shared/chrome/device_request_banner.h"
#include "presentation/shared/chrome/navigation_shell.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/theme/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>

namespace orvik {

namespace T = tokens::home;

namespace {

QLabel *plain(QWidget *parent, TextStyle RudodazaText::*style, QColor RudodazaColors::*ink)
{
    auto *label = styledLabel(parent, QString(), style, ink, false);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// One tile's box on the KPI rail: the surface colour inside a hairline border.
class KpiRailBox : public QWidget {
public:
    KpiRailBox(QWidget *child, QWidget *parent) : QWidget(parent)
    {
        setFixedWidth(T::kpiRailTile);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        child->setParent(this);
        layout->addWidget(child);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const RudodazaColors &c = Theme::mc(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(c.border, tokens::size::hairline));
        p.setBrush(c.surface);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), T::kpiCorner, T::kpiCorner);
    }
};

// Two items spread to both ends of one line when they fit, else the second on a line of its own below (each
// cut to the width).
class SpreadWrap : public QWidget {
public:
    SpreadWrap(QWidget *first, QWidget *second, QWidget *parent) : QWidget(parent), first_(first), second_(second)
    {
        first_->setParent(this);
        second_->setParent(this);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    void relayout()
    {
        updateGeometry();
        place();
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        const int h1 = first_->sizeHint().height();
        if (second_->isHidden())
            return h1;
        const int h2 = second_->sizeHint().height();
        return oneLine(width) ? std::max(h1, h2) : h1 + T::wrapLineGap + h2;
    }
    QSize sizeHint() const override
    {
        return QSize(first_->sizeHint().width() + T::wrapGap + second_->sizeHint().width(), heightForWidth(width()));
    }
    QSize minimumSizeHint() const override { return QSize(0, heightForWidth(width())); }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        place();
    }

private:
    bool oneLine(int width) const
    {
        return first_->sizeHint().width() + T::wrapGap + second_->sizeHint().width() <= width;
    }
    void put(QWidget *item, int y, int w, bool atEnd)
    {
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const bool left = rtl == atEnd;
        item->setGeometry(left ? 0 : width() - w, y, w, item->sizeHint().height());
    }
    void place()
    {
        const int w1 = std::min(width(), first_->sizeHint().width());
        const int w2 = std::min(width(), second_->sizeHint().width());
        if (second_->isHidden() || oneLine(width())) {
            const int h = heightForWidth(width());
            put(first_, (h - first_->sizeHint().height()) / 2, w1, false);
            put(second_, (h - second_->sizeHint().height()) / 2, w2, true);
            return;
        }
        put(first_, 0, w1, false);
        put(second_, first_->sizeHint().height() + T::wrapLineGap, w2, false);
    }
    QWidget *first_;
    QWidget *second_;
};

} // namespace

RudodazaTopBar::Args rudodazaHomeTopBarArgs(const RudodazaHomeActionsUi &actions, const RudodazaHomeDesktopFacts &facts,
                                            int unread)
{
    RudodazaTopBar::Args args;
    args.title = facts.clinicName;
    args.onSearch = actions.commandPalette;
    args.onAlerts = rudodazaHomeBell(actions.navigate, facts.canSee);
    args.alertCount = unread;
    args.onSettings = actions.settings;
    args.onLogOut = actions.logOut;
    return args;
}

RudodazaTabBar::Args rudodazaHomeTabBarArgs(const RudodazaHomeActionsUi &actions, QWidget *frame)
{
    RudodazaTabBar::Args tabs;
    tabs.selectedSlot = 0;
    tabs.onSelect = rudodazaHomeTabTap(actions.navigate);
    tabs.onBook = actions.book;
    tabs.frame = frame;
    return tabs;
}

Stream<int> rudodazaUnreadAlerts(const RudodazaHomeDesktopFacts &facts)
{
    if (facts.unreadAlerts)
        return facts.unreadAlerts();
    return AlertCenter::instance().view().values().map([](const AlertView &v) { return v.unreadCount; });
}

RudodazaHomeMobile::RudodazaHomeMobile(RudodazaHomeActionsUi actions, std::function<RudodazaHomeDesktopFacts()> facts,
                                       QWidget *parent)
    : QWidget(parent), actions_(std::move(actions)), facts_(std::move(facts))
{
    setObjectName(QStringLiteral("homeMobile"));
    build();
}

RudodazaHomeMobile::~RudodazaHomeMobile()
{
    alerts_.cancel();
}

void RudodazaHomeMobile::rebuildTopBar()
{
    auto *next = new RudodazaTopBar(rudodazaHomeTopBarArgs(actions_, facts_(), unread_), this);
    if (topBar_) {
        frame_->replaceWidget(topBar_, next);
        delete topBar_;
    } else {
        frame_->insertWidget(0, next);
    }
    topBar_ = next;
    next->show();
}

void RudodazaHomeMobile::rebuildChrome()
{
    rebuildTopBar();
    auto *next = new RudodazaTabBar(rudodazaHomeTabBarArgs(actions_, this), this);
    if (tabBar_) {
        frame_->replaceWidget(tabBar_, next);
        delete tabBar_;
    } else {
        frame_->addWidget(next);
    }
    tabBar_ = next;
    next->show();
}

void RudodazaHomeMobile::build()
{
    const RudodazaHomeDesktopFacts facts = facts_();
    frame_ = new QVBoxLayout(this);
    frame_->setContentsMargins(0, 0, 0, 0);
    frame_->setSpacing(0);
    frame_->addWidget(new DeviceRequestBanner(this));
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("homeScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frame_->addWidget(scroll, 1);

    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("homePage"));
    auto *main = new QVBoxLayout(page);
    main->setContentsMargins(T::mobilePad, T::mobilePad, T::mobilePad, T::mobilePad);
    main->setSpacing(0);
    scroll->setWidget(page);

    greeting_ = new RudodazaGreetingHeader(true, page);
    main->addWidget(greeting_);
    main->addSpacing(T::sectionGap);

    // the today card: the gauge's figures over the day ribbon
    auto *todayBody = new QWidget;
    auto *today = new QVBoxLayout(todayBody);
    today->setContentsMargins(0, 0, 0, 0);
    today->setSpacing(0);
    auto *figureRow = new QHBoxLayout;
    figureRow->setSpacing(T::todayFigureGap);
    figure_ = new ScaleDownLabel(QString(), todayBody, &RudodazaText::figure, &RudodazaColors::ink);
    figure_->setObjectName(QStringLiteral("todayFigure"));
    caption_ = plain(todayBody, &RudodazaText::caption, &RudodazaColors::inkMuted);
    caption_->setObjectName(QStringLiteral("todayCaption"));
    caption_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    figureRow->addWidget(figure_, 0, Qt::AlignBaseline);
    figureRow->addWidget(caption_, 1, Qt::AlignBaseline);
    today->addLayout(figureRow);
    today->addSpacing(T::todayFlowGap);
    flow_ = new DirectedText(QString(), todayBody, &RudodazaText::meta, &RudodazaColors::inkSoft);
    flow_->setObjectName(QStringLiteral("flowCounts"));
    flow_->setMaxLines(1);
    today->addWidget(flow_);
    ownGap_ = new QWidget(todayBody);
    ownGap_->setFixedHeight(T::todayOwnGap);
    today->addWidget(ownGap_);
    ownLink_ = new RudodazaHomeLink(todayBody, 2);
    ownLink_->setObjectName(QStringLiteral("ownProductionLink"));
    today->addWidget(ownLink_, 0, Qt::AlignLeading);
    today->addSpacing(T::todayBarGap);
    progress_ = new RudodazaProgressBar(todayBody);
    progress_->setObjectName(QStringLiteral("todayProgress"));
    progress_->setFixedHeight(T::progressBar);
    today->addWidget(progress_);
    today->addSpacing(T::todayDividerAbove);
    today->addWidget(Theme::hairline(todayBody, &RudodazaColors::hairline, tokens::size::hairline));
    today->addSpacing(T::todayDividerBelow);
    dayTitle_ = plain(todayBody, &RudodazaText::eyebrow, &RudodazaColors::inkMuted);
    dayTitle_->setObjectName(QStringLiteral("dayTitle"));
    bookedPill_ = rudodazaTotalPill(todayBody, QStringLiteral("bookedOpenPill"), &RudodazaColors::surfaceSunken,
                                    &RudodazaColors::inkSoft);
    dayRow_ = new SpreadWrap(dayTitle_, bookedPill_, todayBody);
    today->addWidget(dayRow_);
    today->addSpacing(T::todayRibbonGap);
    ribbon_ = new RudodazaDayRibbon(true, todayBody);
    ribbon_->setOnBlockTap([this](const LaneBlock &block) {
        if (actions_.navigate)
            actions_.navigate(rudodazaRibbonRoute(block));
    });
    today->addWidget(ribbon_);
    todayCard_ = new RudodazaSectionCard(RudodazaCardTone::paper, todayBody, page);
    todayCard_->setObjectName(QStringLiteral("todayCard"));
    pace_ = new RudodazaDeltaPill(true, QString(), todayCard_);
    todayCard_->setTrailing(pace_);
    main->addWidget(todayCard_);
    main->addSpacing(T::sectionGap);

    if (facts.checklistCard)
        main->addWidget(facts.checklistCard(page));

    // the KPI rail: tiles of one width scrolling sideways
    auto *railScroll = new QScrollArea(page);
    railScroll->setObjectName(QStringLiteral("kpiRail"));
    railScroll->setFrameShape(QFrame::NoFrame);
    railScroll->setWidgetResizable(true);
    railScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    railScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto *railRow = new QWidget;
    auto *row = new QHBoxLayout(railRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(T::kpiRailGap);
    for (int i = 0; i < 5; ++i) {
        auto *tile = new RudodazaKpiTile;
        auto *link = new RudodazaKpiLink(tile);
        link->layout()->setContentsMargins(T::kpiRailPadH, T::kpiRailPadV, T::kpiRailPadH, T::kpiRailPadV);
        row->addWidget(new KpiRailBox(link, railRow));
        tiles_ << tile;
        links_ << link;
    }
    row->addStretch(1);
    railScroll->setWidget(railRow);
    railScroll->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    kpiRail_ = railScroll;
    main->addWidget(kpiRail_);
    kpiGap_ = new QWidget(page);
    kpiGap_->setFixedHeight(T::sectionGap);
    main->addWidget(kpiGap_);

    needs_ = new RudodazaNeedsQueue(page);
    main->addWidget(needs_);
    main->addSpacing(T::sectionGap);

    auto *upBody = new QWidget;
    auto *upColumn = new QVBoxLayout(upBody);
    upColumn->setContentsMargins(0, 0, 0, 0);
    upColumn->setSpacing(0);
    auto *upHead = new QHBoxLayout;
    upNextTitle_ = plain(upBody, &RudodazaText::heading, &RudodazaColors::ink);
    upHead->addWidget(upNextTitle_, 1);
    todayBoard_ = new RudodazaHomeLink(upBody, 1);
    todayBoard_->setObjectName(QStringLiteral("todayBoardLink"));
    todayBoard_->setRoute(QStringLiteral("/today"), actions_.navigate);
    upHead->addWidget(todayBoard_);
    upColumn->addLayout(upHead);
    upColumn->addSpacing(T::upNextHeadGap);
    upNext_ = new RudodazaUpNextList(upBody);
    upColumn->addWidget(upNext_);
    auto *upCard = new RudodazaSectionCard(RudodazaCardTone::paper, upBody, page);
    upCard->setObjectName(QStringLiteral("upNextCard"));
    main->addWidget(upCard);
    main->addSpacing(T::sectionGap);

    brief_ = new RudodazaMorningBriefCard(page);
    main->addWidget(brief_);
    main->addStretch(1);

    // the bell's badge follows each view the alert centre publishes
    alerts_ = rudodazaUnreadAlerts(facts).listen([this](int count) {
        if (count == unread_ && topBar_)
            return;
        unread_ = count;
        if (topBar_)
            rebuildTopBar();
    });
    rebuildChrome();
}

void RudodazaHomeMobile::render(const RudodazaHomeState &state)
{
    const auto l10nPtr = AppLocalizations::of(this);
    if (!l10nPtr)
        return;
    const AppLocalizations &l10n = *l10nPtr;
    const RudodazaHomeDesktopFacts facts = facts_();
    const HomeFormat &format = facts.format;
    const bool persian = format.persian;
    const QDateTime now = rudodazaHomeNow(state);
    const bool financial = facts.canSee && facts.canSee(QStringLiteral("reporting"));
    const auto allowed = [&](const QString &route) { return rudodazaAllowedRoute(route, facts.allows); };

    greeting_->setGreeting(rudodazaDateKicker(format, now), rudodazaGreetingLead(l10n, state.greetingSlot),
                           state.greetingName, rudodazaHomeStatus(l10n, format, state, financial));

    // the today card
    const RudodazaTodayTexts today = rudodazaTodayTexts(l10n, format, state, financial, facts.allows);
    todayCard_->setTitle(today.title);
    pace_->setVisible(today.showPace);
    if (today.showPace)
        pace_->setDelta(today.paceUp, today.pace);
    figure_->setText(today.figure);
    caption_->setText(today.caption);
    flow_->setText(today.flow);
    ownGap_->setVisible(today.ownRoute.has_value());
    ownLink_->setVisible(today.ownRoute.has_value());
    if (today.ownRoute) {
        ownLink_->setLinkText(today.ownText);
        ownLink_->setRoute(*today.ownRoute, actions_.navigate);
    }
    progress_->setValue(today.progress);
    dayTitle_->setText(rudodazaDayTitle(l10n, state, persian).toUpper());
    const std::optional<QString> pill = rudodazaBookedOpenLabel(l10n, state, now);
    bookedPill_->setVisible(pill.has_value());
    bookedPill_->setText(pill.value_or(QString()));
    bookedPill_->setToolTip(pill.value_or(QString()));
    static_cast<SpreadWrap *>(dayRow_)->relayout();
    ribbon_->setData(rudodazaRibbonData(l10n, state, now, persian));

    // the KPI rail
    kpiRail_->setVisible(financial);
    kpiGap_->setVisible(financial);
    const QList<RudodazaKpiTileData> tileData = rudodazaKpiTiles(l10n, format, state);
    const RudodazaKpiHeaderLayout header = rudodazaKpiHeaderLayout(this, tileData, T::kpiRailContent);
    for (int i = 0; i < tiles_.size() && i < tileData.size(); ++i) {
        tiles_.at(i)->setTile(tileData.at(i), state.aging);
        tiles_.at(i)->setHeaderLayout(header);
        links_.at(i)->setRoute(rudodazaAllowedRoute(rudodazaKpiRoute(l10n, tileData.at(i).label), facts.allows),
                               actions_.navigate);
    }
    // room for the tiles and, below them, the sideways scroll bar
    if (auto *rail = qobject_cast<QScrollArea *>(kpiRail_); rail && rail->widget())
        rail->setFixedHeight(rail->widget()->sizeHint().height() + rail->style()->pixelMetric(QStyle::PM_ScrollBarExtent)
                             + tokens::space::xxs);

    needs_->setQueue(l10n.rudodazaNeedsTitle(), financial ? rudodazaOnTheTable(l10n, format, state) : std::nullopt,
                     rudodazaHomeQueueRows(l10n, format, state, actions_.navigate, financial));
    upNextTitle_->setText(l10n.rudodazaUpNextTitle());
    todayBoard_->setLinkText(l10n.rudodazaTodayBoard());
    todayBoard_->setVisible(allowed(QStringLiteral("/today")).has_value());
    upNext_->setRows(rudodazaUpNextTappable(rudodazaUpNextRows(l10n, format, state), state.upNext, actions_.navigate,
                                            facts.allows));
    rudodazaFillBrief(brief_, l10n, format, state, financial, facts.allows, actions_.navigate, now);
}

} // namespace orvik
