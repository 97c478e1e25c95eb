#include "presentation/features/home/rudodaza/pages/rudodaza_home_desktop.h"

#include "core/theme/home_tokens.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/digits.h"
#include "l10n/app_localizations.h"
#include "presentation/features/home/widgets/day_ribbon_rules.h"
#include "presentation/features/home/widgets/rudodaza_day_ribbon.h"
#include "presentation/features/home/widgets/rudodaza_figure_views.h"
#include "presentation/features/home/widgets/rudodaza_list_views.h"
#include "presentation/shared/chrome/device_request_banner.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/theme/material_icon.h"
#include "presentation/shared/theme/theme.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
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

QWidget *spacer(QWidget *parent, int height)
{
    auto *gap = new QWidget(parent);
    gap->setFixedHeight(height);
    return gap;
}

// Its items on one centred line when they fit, else on as many lines as they need (mirrored right to left).
class WrapRow : public QWidget {
public:
    WrapRow(QWidget *parent) : QWidget(parent)
    {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    void add(QWidget *item)
    {
        item->setParent(this);
        items_ << item;
    }
    void relayout()
    {
        updateGeometry();
        place();
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        int height = 0;
        for (const QList<QWidget *> &line : lines(width))
            height += (height ? T::wrapLineGap : 0) + lineHeight(line);
        return height;
    }
    QSize sizeHint() const override
    {
        int width = 0, height = 0;
        for (QWidget *item : shown()) {
            width += (width ? T::wrapGap : 0) + item->sizeHint().width();
            height = std::max(height, item->sizeHint().height());
        }
        return QSize(width, height);
    }
    QSize minimumSizeHint() const override { return QSize(0, heightForWidth(width())); }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        place();
    }

private:
    QList<QWidget *> shown() const
    {
        QList<QWidget *> out;
        for (QWidget *item : items_)
            if (!item->isHidden())
                out << item;
        return out;
    }
    QList<QList<QWidget *>> lines(int width) const
    {
        QList<QList<QWidget *>> out;
        int used = 0;
        for (QWidget *item : shown()) {
            const int w = std::min(width, item->sizeHint().width());
            if (out.isEmpty() || used + T::wrapGap + w > width) {
                out.append({item});
                used = w;
            } else {
                out.last().append(item);
                used += T::wrapGap + w;
            }
        }
        return out;
    }
    static int lineHeight(const QList<QWidget *> &line)
    {
        int height = 0;
        for (QWidget *item : line)
            height = std::max(height, item->sizeHint().height());
        return height;
    }
    void place()
    {
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        int y = 0;
        for (const QList<QWidget *> &line : lines(width())) {
            int total = 0;
            for (QWidget *item : line)
                total += (total ? T::wrapGap : 0) + std::min(width(), item->sizeHint().width());
            const int h = lineHeight(line);
            int x = (width() - total) / 2;
            for (QWidget *item : line) {
                const int w = std::min(width(), item->sizeHint().width());
                const int left = rtl ? width() - x - w : x;
                item->setGeometry(left, y + (h - item->sizeHint().height()) / 2, w, item->sizeHint().height());
                x += w + T::wrapGap;
            }
            y += h + T::wrapLineGap;
        }
    }
    QList<QWidget *> items_;
};

} // namespace

// --- what both layouts show ---

RudodazaTodayTexts rudodazaTodayTexts(const AppLocalizations &l10n, const HomeFormat &format,
                                      const RudodazaHomeState &state, bool financial, const RouteTest &allows)
{
    RudodazaTodayTexts t;
    const bool hasGoal = financial && state.dailyGoal > 0;
    t.showPace = hasGoal && state.worksToday;
    t.title = hasGoal ? l10n.rudodazaTodayVsGoal() : financial ? l10n.rudodazaProducedToday() : l10n.rudodazaToday();
    t.figure = financial ? format.money(state.productionToday) : localDigits(QString::number(state.visitCount), format.persian);
    t.caption = hasGoal ? l10n.rudodazaOfGoal(format.inlineMoney(state.dailyGoal))
                        : financial ? l10n.rudodazaNoGoalSet() : l10n.rudodazaAppointments();
    t.paceUp = state.paceGap >= 0;
    if (t.showPace)
        t.pace = l10n.rudodazaVsPace(format.money(std::abs(state.paceGap)));
    t.flow = l10n.rudodazaFlowCounts(state.doneCount, state.inChairCount, state.toGoCount);
    t.ownRoute = financial ? std::nullopt : rudodazaOwnProductionRoute(state, allows);
    if (t.ownRoute)
        t.ownText = l10n.rudodazaOwnProduction(format.inlineMoney(state.ownProductionToday.value_or(0)));
    t.progress = financial ? state.productionProgress() : rudodazaVisitProgress(state);
    return t;
}

RudodazaDayRibbon::Data rudodazaRibbonData(const AppLocalizations &l10n, const RudodazaHomeState &state,
                                           const QDateTime &now, bool persian)
{
    RudodazaDayRibbon::Data data;
    data.lanes = state.lanes;
    for (const ChairLane &lane : state.lanes)
        data.laneLabels << localDigits(lane.operatoryId, persian);
    data.now = now;
    data.window = state.ribbonWindow;
    data.inChairLabel = l10n.rudodazaLegendInChair();
    data.bookedLabel = l10n.rudodazaLegendBooked();
    data.openLabel = l10n.rudodazaLegendOpen();
    return data;
}

void rudodazaFillBrief(RudodazaMorningBriefCard *brief, const AppLocalizations &l10n, const HomeFormat &format,
                       const RudodazaHomeState &state, bool financial, const RouteTest &allows,
                       const HomeNavigate &navigate, const QDateTime &now)
{
    const RudodazaHomeState briefState = financial ? state : rudodazaOperationalBrief(state);
    const bool ai = rudodazaAllowedRoute(QStringLiteral("/ai"), allows).has_value();
    brief->setBrief(l10n.rudodazaBriefTitle(), rudodazaClock(format.persian, now),
                    rudodazaBriefBullets(l10n, format, briefState),
                    ai ? std::optional<QString>(l10n.rudodazaOpenAiTools()) : std::nullopt, [navigate] {
                        if (navigate)
                            navigate(QStringLiteral("/ai"));
                    });
}

// --- home link ---

RudodazaHomeLink::RudodazaHomeLink(QWidget *parent, int maxLines) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(tokens::space::xxs, tokens::space::micro, tokens::space::xxs, tokens::space::micro);
    row->setSpacing(tokens::space::xxs);
    text_ = new DirectedText(QString(), this, &RudodazaText::bodyStrong, &RudodazaColors::brand);
    text_->setMaxLines(maxLines);
    text_->setAttribute(Qt::WA_TransparentForMouseEvents);
    chevron_ = new QLabel(this);
    chevron_->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(text_, 1);
    row->addWidget(chevron_, 0, Qt::AlignVCenter);
    Theme::follow(this, [this] {
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const MaterialIcon icon{rtl ? QStringLiteral("chevron_left") : QStringLiteral("chevron_right")};
        chevron_->setPixmap(icon.icon(Theme::mc(this).brand, T::pillIcon).pixmap(T::pillIcon, T::pillIcon));
    });
}

void RudodazaHomeLink::setLinkText(const QString &text)
{
    text_->setText(text);
    setAccessibleName(text);
}

QString RudodazaHomeLink::linkText() const
{
    return text_->text();
}

void RudodazaHomeLink::setRoute(const QString &route, HomeNavigate navigate)
{
    disconnect(this, &QAbstractButton::clicked, this, nullptr);
    connect(this, &QAbstractButton::clicked, this, [route, navigate = std::move(navigate)] {
        if (navigate)
            navigate(route);
    });
}

void RudodazaHomeLink::paintEvent(QPaintEvent *)
{
    if (underMouse() || hasFocus())
        paintHomeHover(this, T::rowRadius);
}

// --- KPI link ---

RudodazaKpiLink::RudodazaKpiLink(QWidget *child, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("kpiLink"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(T::kpiPadH, T::kpiPadV, T::kpiPadH, T::kpiPadV);
    child->setParent(this);
    layout->addWidget(child);
    setAttribute(Qt::WA_Hover);
}

void RudodazaKpiLink::setRoute(const std::optional<QString> &route, HomeNavigate navigate)
{
    route_ = route;
    navigate_ = std::move(navigate);
    setCursor(route_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(route_ ? Qt::StrongFocus : Qt::NoFocus);
}

void RudodazaKpiLink::tap()
{
    if (route_ && navigate_)
        navigate_(*route_);
}

void RudodazaKpiLink::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        tap();
}

void RudodazaKpiLink::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    hover_ = true;
    update();
}

void RudodazaKpiLink::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    hover_ = false;
    update();
}

void RudodazaKpiLink::paintEvent(QPaintEvent *)
{
    if (route_ && hover_)
        paintHomeHover(this, T::kpiCorner);
}

// --- the desktop ---

RudodazaHomeDesktop::RudodazaHomeDesktop(RudodazaHomeActionsUi actions, std::function<RudodazaHomeDesktopFacts()> facts,
                                         QWidget *parent)
    : QWidget(parent), actions_(std::move(actions)), facts_(std::move(facts))
{
    setObjectName(QStringLiteral("homeDesktop"));
    build();
}

void RudodazaHomeDesktop::rebuildRail()
{
    const RudodazaHomeDesktopFacts facts = facts_();
    if (rail_)
        delete rail_;
    if (facts.rail) {
        rail_ = facts.rail(this);
        frame_->insertWidget(0, rail_);
        rail_->show();
    }
}

void RudodazaHomeDesktop::build()
{
    const RudodazaHomeDesktopFacts facts = facts_();
    frame_ = new QHBoxLayout(this);
    frame_->setContentsMargins(0, 0, 0, 0);
    frame_->setSpacing(0);
    auto *side = new QWidget(this);
    auto *sideColumn = new QVBoxLayout(side);
    sideColumn->setContentsMargins(0, 0, 0, 0);
    sideColumn->setSpacing(0);
    sideColumn->addWidget(new DeviceRequestBanner(side));
    auto *scroll = new QScrollArea(side);
    scroll->setObjectName(QStringLiteral("homeScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sideColumn->addWidget(scroll, 1);
    frame_->addWidget(side, 1);
    rebuildRail();

    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("homePage"));
    auto *centre = new QHBoxLayout(page);
    centre->setContentsMargins(T::pagePadH, T::pagePadV, T::pagePadH, T::pagePadV);
    auto *content = new QWidget(page);
    content->setMaximumWidth(tokens::size::contentMax);
    centre->addWidget(content, 1);
    auto *main = new QVBoxLayout(content);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    scroll->setWidget(page);

    // greeting bar
    auto *greetingBar = new QHBoxLayout;
    greetingBar->setSpacing(T::buttonGap);
    greeting_ = new RudodazaGreetingHeader(false, content);
    greetingBar->addWidget(greeting_, 1, Qt::AlignTop);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, T::greetingRowDrop, 0, 0);
    buttons->setSpacing(T::buttonGap);
    search_ = new RudodazaSearchField(QString(), content);
    connect(search_, &QAbstractButton::clicked, this, [this] {
        if (actions_.commandPalette)
            actions_.commandPalette();
    });
    book_ = new RudodazaPillButton(QString(), RudodazaPillVariant::secondary, QStringLiteral("calendar_month"), content);
    book_->setObjectName(QStringLiteral("homeBook"));
    book_->setOnTap([this] {
        if (actions_.book)
            actions_.book();
    });
    newPatient_ = new RudodazaPillButton(QString(), RudodazaPillVariant::primary, QStringLiteral("person_add"), content);
    newPatient_->setObjectName(QStringLiteral("homeNewPatient"));
    newPatient_->setOnTap([this] {
        if (actions_.newPatient)
            actions_.newPatient();
    });
    buttons->addWidget(search_, 0, Qt::AlignTop);
    buttons->addWidget(book_, 0, Qt::AlignTop);
    buttons->addWidget(newPatient_, 0, Qt::AlignTop);
    greetingBar->addLayout(buttons);
    main->addLayout(greetingBar);
    main->addWidget(spacer(content, T::greetingBelow));
    if (facts.checklistCard)
        main->addWidget(facts.checklistCard(content));

    // hero: the gauge and the ribbon
    auto *hero = new QHBoxLayout;
    hero->setSpacing(T::sectionGap);
    auto *gaugeBody = new QWidget;
    auto *gaugeColumn = new QVBoxLayout(gaugeBody);
    gaugeColumn->setContentsMargins(0, 0, 0, 0);
    gaugeColumn->setSpacing(0);
    auto *centreView = new QWidget;
    auto *centreColumn = new QVBoxLayout(centreView);
    centreColumn->setContentsMargins(0, 0, 0, 0);
    centreColumn->setSpacing(0);
    gaugeFigure_ = new ScaleDownLabel(QString(), centreView, &RudodazaText::figure, &RudodazaColors::ink);
    gaugeFigure_->setObjectName(QStringLiteral("gaugeFigure"));
    gaugeFigure_->setAlignment(Qt::AlignCenter);
    gaugeCaption_ = new ScaleDownLabel(QString(), centreView, &RudodazaText::caption, &RudodazaColors::inkMuted);
    gaugeCaption_->setObjectName(QStringLiteral("gaugeCaption"));
    gaugeCaption_->setAlignment(Qt::AlignCenter);
    centreColumn->addWidget(gaugeFigure_);
    centreColumn->addWidget(gaugeCaption_);
    gauge_ = new RudodazaGaugeMeter(centreView, gaugeBody);
    gaugeColumn->addWidget(gauge_, 0, Qt::AlignHCenter);
    gaugeColumn->addSpacing(tokens::space::md);
    auto *paceRow = new WrapRow(gaugeBody);
    paceWrap_ = paceRow;
    pace_ = new RudodazaDeltaPill(true, QString(), paceRow);
    flow_ = new DirectedText(QString(), paceRow, &RudodazaText::meta, &RudodazaColors::inkSoft);
    flow_->setObjectName(QStringLiteral("flowCounts"));
    flow_->setMaxLines(1);
    paceRow->add(pace_);
    paceRow->add(flow_);
    gaugeColumn->addWidget(paceRow);
    ownLink_ = new RudodazaHomeLink(gaugeBody, 2);
    ownLink_->setObjectName(QStringLiteral("ownProductionLink"));
    gaugeColumn->addSpacing(tokens::space::xs);
    gaugeColumn->addWidget(ownLink_);
    gaugeColumn->addStretch(1);
    gaugeCard_ = new RudodazaSectionCard(RudodazaCardTone::paper, gaugeBody, content);
    gaugeCard_->setObjectName(QStringLiteral("gaugeCard"));
    gaugeCard_->setFixedWidth(T::gaugePanel);
    hero->addWidget(gaugeCard_);

    ribbon_ = new RudodazaDayRibbon(false);
    ribbon_->setFixedHeight(T::ribbonBody);
    ribbon_->setOnBlockTap([this](const LaneBlock &block) {
        if (actions_.navigate)
            actions_.navigate(rudodazaRibbonRoute(block));
    });
    ribbonCard_ = new RudodazaSectionCard(RudodazaCardTone::paper, ribbon_, content);
    ribbonCard_->setObjectName(QStringLiteral("ribbonCard"));
    bookedPill_ = rudodazaTotalPill(ribbonCard_, QStringLiteral("bookedOpenPill"), &RudodazaColors::surfaceSunken,
                                    &RudodazaColors::inkSoft);
    ribbonCard_->setTrailing(bookedPill_);
    hero->addWidget(ribbonCard_, 1);
    main->addLayout(hero);
    main->addWidget(spacer(content, T::sectionGap));

    // KPI strip
    auto *strip = new QWidget;
    auto *stripRow = new QHBoxLayout(strip);
    stripRow->setContentsMargins(0, 0, 0, 0);
    stripRow->setSpacing(0);
    for (int i = 0; i < 5; ++i) {
        if (i > 0) {
            auto *divider = Theme::hairline(strip, &RudodazaColors::hairline, tokens::size::hairline);
            divider->setFixedWidth(tokens::size::hairline);
            divider->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
            stripRow->addWidget(divider);
        }
        auto *tile = new RudodazaKpiTile;
        auto *link = new RudodazaKpiLink(tile, strip);
        tiles_ << tile;
        links_ << link;
        stripRow->addWidget(link, 1);
    }
    kpiCard_ = new RudodazaSectionCard(RudodazaCardTone::paper, strip, content, false);
    kpiCard_->setObjectName(QStringLiteral("kpiStrip"));
    main->addWidget(kpiCard_);
    kpiGap_ = spacer(content, T::sectionGap);
    main->addWidget(kpiGap_);

    // bottom grid
    auto *grid = new QHBoxLayout;
    grid->setSpacing(T::sectionGap);
    needs_ = new RudodazaNeedsQueue(content);
    grid->addWidget(needs_, T::gridNeeds, Qt::AlignTop);

    auto *upBody = new QWidget;
    auto *upColumn = new QVBoxLayout(upBody);
    upColumn->setContentsMargins(0, 0, 0, 0);
    upColumn->setSpacing(0);
    auto *upHead = new QHBoxLayout;
    upNextTitle_ = plain(upBody, &RudodazaText::heading, &RudodazaColors::ink);
    upHead->addWidget(upNextTitle_, 1);
    todayBoard_ = new RudodazaHomeLink(upBody, 1);
    todayBoard_->setObjectName(QStringLiteral("todayBoardLink"));
    connect(static_cast<RudodazaHomeLink *>(todayBoard_), &QAbstractButton::clicked, this, [this] {
        if (actions_.navigate)
            actions_.navigate(QStringLiteral("/today"));
    });
    upHead->addWidget(todayBoard_);
    upColumn->addLayout(upHead);
    upColumn->addSpacing(tokens::space::sm);
    upNext_ = new RudodazaUpNextList(upBody);
    upColumn->addWidget(upNext_);
    upColumn->addSpacing(tokens::space::md);
    upColumn->addWidget(Theme::hairline(upBody, &RudodazaColors::hairline, tokens::size::hairline));
    upColumn->addSpacing(tokens::space::md);
    deskTitle_ = plain(upBody, &RudodazaText::eyebrow, &RudodazaColors::inkMuted);
    upColumn->addWidget(deskTitle_);
    upColumn->addSpacing(tokens::space::sm);
    frontDesk_ = new RudodazaFrontDeskList(upBody);
    upColumn->addWidget(frontDesk_);
    auto *upCard = new RudodazaSectionCard(RudodazaCardTone::paper, upBody, content);
    upCard->setObjectName(QStringLiteral("upNextCard"));
    grid->addWidget(upCard, T::gridUpNext, Qt::AlignTop);

    auto *right = new QWidget(content);
    auto *rightColumn = new QVBoxLayout(right);
    rightColumn->setContentsMargins(0, 0, 0, 0);
    rightColumn->setSpacing(0);
    brief_ = new RudodazaMorningBriefCard(right);
    rightColumn->addWidget(brief_);
    nextWeekGap_ = spacer(right, T::sectionGap);
    rightColumn->addWidget(nextWeekGap_);
    week_ = new RudodazaWeekStrip;
    week_->setFixedHeight(T::weekBody);
    nextWeekCard_ = new RudodazaSectionCard(RudodazaCardTone::paper, week_, right);
    nextWeekCard_->setObjectName(QStringLiteral("nextWeekCard"));
    nextWeekShare_ = plain(nextWeekCard_, &RudodazaText::mono, &RudodazaColors::inkSoft);
    nextWeekShare_->setObjectName(QStringLiteral("nextWeekShare"));
    nextWeekCard_->setTrailing(nextWeekShare_);
    rightColumn->addWidget(nextWeekCard_);
    grid->addWidget(right, T::gridRight, Qt::AlignTop);
    main->addLayout(grid);
    main->addStretch(1);
}

void RudodazaHomeDesktop::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeKpiHeaders();
}

void RudodazaHomeDesktop::placeKpiHeaders()
{
    if (tiles_.isEmpty() || !kpiCard_->isVisibleTo(this))
        return;
    const int n = int(tiles_.size());
    const double cell = (kpiCard_->width() - (n - 1)) / double(n);
    const RudodazaKpiHeaderLayout layout = rudodazaKpiHeaderLayout(this, tileData_, cell - 2 * T::kpiPadH);
    for (RudodazaKpiTile *tile : tiles_)
        tile->setHeaderLayout(layout);
}

void RudodazaHomeDesktop::render(const RudodazaHomeState &state)
{
    state_ = state;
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

    // greeting bar
    greeting_->setGreeting(rudodazaDateKicker(format, now), rudodazaGreetingLead(l10n, state.greetingSlot),
                           state.greetingName, rudodazaHomeStatus(l10n, format, state, financial));
    search_->setHint(l10n.rudodazaSearchHint());
    book_->setLabel(l10n.rudodazaBook());
    book_->setVisible(facts.allows && facts.allows(QStringLiteral("/schedule")));
    newPatient_->setLabel(l10n.rudodazaNewPatient());
    newPatient_->setVisible(allowed(QStringLiteral("/patients/new")).has_value());

    // gauge
    const RudodazaTodayTexts today = rudodazaTodayTexts(l10n, format, state, financial, facts.allows);
    gaugeCard_->setTitle(today.title);
    gauge_->setValue(today.progress);
    gaugeFigure_->setText(today.figure);
    gaugeCaption_->setText(today.caption);
    pace_->setVisible(today.showPace);
    if (today.showPace)
        pace_->setDelta(today.paceUp, today.pace);
    flow_->setText(today.flow);
    static_cast<WrapRow *>(paceWrap_)->relayout();
    auto *ownLink = static_cast<RudodazaHomeLink *>(ownLink_);
    ownLink->setVisible(today.ownRoute.has_value());
    if (today.ownRoute) {
        ownLink->setLinkText(today.ownText);
        ownLink->setRoute(*today.ownRoute, actions_.navigate);
    }

    // ribbon
    ribbonCard_->setTitle(rudodazaDayTitle(l10n, state, persian));
    const std::optional<QString> pill = rudodazaBookedOpenLabel(l10n, state, now);
    bookedPill_->setVisible(pill.has_value());
    bookedPill_->setText(pill.value_or(QString()));
    ribbon_->setData(rudodazaRibbonData(l10n, state, now, persian));

    // KPI strip
    kpiCard_->setVisible(financial);
    kpiGap_->setVisible(financial);
    tileData_ = rudodazaKpiTiles(l10n, format, state);
    for (int i = 0; i < tiles_.size() && i < tileData_.size(); ++i) {
        tiles_.at(i)->setTile(tileData_.at(i), state.aging);
        links_.at(i)->setRoute(rudodazaAllowedRoute(rudodazaKpiRoute(l10n, tileData_.at(i).label), facts.allows),
                               actions_.navigate);
    }
    placeKpiHeaders();

    // bottom grid
    needs_->setQueue(l10n.rudodazaNeedsTitle(), financial ? rudodazaOnTheTable(l10n, format, state) : std::nullopt,
                     rudodazaHomeQueueRows(l10n, format, state, actions_.navigate, financial));
    upNextTitle_->setText(l10n.rudodazaUpNextTitle());
    static_cast<RudodazaHomeLink *>(todayBoard_)->setLinkText(l10n.rudodazaTodayBoard());
    todayBoard_->setVisible(allowed(QStringLiteral("/today")).has_value());
    upNext_->setRows(rudodazaUpNextTappable(rudodazaUpNextRows(l10n, format, state), state.upNext, actions_.navigate,
                                            facts.allows));
    deskTitle_->setText(l10n.rudodazaFrontDesk().toUpper());
    frontDesk_->setLines(rudodazaFrontDeskLines(l10n, state));
    rudodazaFillBrief(brief_, l10n, format, state, financial, facts.allows, actions_.navigate, now);
    nextWeekGap_->setVisible(state.hasNextWeek);
    nextWeekCard_->setVisible(state.hasNextWeek);
    if (state.hasNextWeek) {
        nextWeekCard_->setTitle(l10n.rudodazaNextWeekTitle());
        nextWeekShare_->setText(l10n.rudodazaNextWeekShare(int(std::round(state.nextWeekBookedPct * 100))));
        const QLocale locale = persian ? QLocale(QLocale::Persian, QLocale::Iran) : QLocale(QLocale::English);
        QList<RudodazaWeekDayData> days;
        const QList<int> weekdays = rudodazaNextWeekWorkingDays(now.date(), facts.worksOn);
        for (int i = 0; i < weekdays.size(); ++i) {
            const double fill = i < state.nextWeekDays.size() ? state.nextWeekDays.at(i).booked.pct() : 0;
            days.append({locale.dayName(weekdays.at(i), QLocale::NarrowFormat), std::clamp(fill, 0.0, 1.0)});
        }
        week_->setDays(days);
    }
}

} // namespace orvik
