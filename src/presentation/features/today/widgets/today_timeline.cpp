#include "presentation/features/today/widgets/today_timeline.h"

#include "core/theme/theme_tokens.h"
#include "core/utils/digits.h"
#include "domain/entities/confirmation_status.h"
#include "domain/entities/visit_status.h"
#include "l10n/areas/kit_texts.h"
#include "l10n/areas/today_texts.h"
#include "presentation/features/patients/widgets/patient_controls.h"
#include "presentation/features/settings/widgets/settings_controls.h"
#include "presentation/features/today/rules/today_view_model.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/state_controls.h"
#include "presentation/shared/kit/visit_status_visuals.h"
#include "presentation/shared/theme/theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace orvik {

namespace {

QColor withAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(alpha * colour.alphaF());
    return colour;
}

// A round dot of a colour that can change.
class Dot : public QWidget {
public:
    Dot(int size, QWidget *parent) : QWidget(parent), size_(size) { setFixedSize(size, size); }
    void setColour(const QColor &colour)
    {
        colour_ = colour;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(colour_);
        p.drawEllipse(QRectF(rect()));
    }

private:
    int size_;
    QColor colour_;
};

QString statusLabel(const KitTexts &kit, const QString &status)
{
    return VisitStatusVisuals::label(kit, status);
}

} // namespace

// --- TodayStatusMenu ---

QList<QString> TodayStatusMenu::statuses()
{
    return {VisitStatus::scheduled, VisitStatus::confirmed, VisitStatus::arrived,  VisitStatus::inChair,
            VisitStatus::completed, VisitStatus::checkedOut, VisitStatus::noShow, VisitStatus::cancelled};
}

QMenu *TodayStatusMenu::build(QWidget *anchor, const KitTexts &texts, const QString &current,
                              std::function<void(const QString &)> onChosen)
{
    auto *menu = new QMenu(anchor);
    menu->setObjectName(QStringLiteral("today:statusMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setLayoutDirection(anchor->layoutDirection());
    menu->setToolTipsVisible(true);
    menu->setToolTip(statusLabel(texts, current));
    menu->setStyleSheet(QStringLiteral("QMenu::item { min-height: %1px; padding: 0 %2px; }")
                            .arg(tokens::size::rowHeight)
                            .arg(tokens::space::lg));
    const QString normalised = VisitStatus::normalize(current);
    for (const QString &status : statuses()) {
        const QColor colour = VisitStatusVisuals::color(anchor, status);
        QString text = statusLabel(texts, status);
        // the text after a tab stands at the item's far end, where the tick goes
        if (status == normalised)
            text += QStringLiteral("\t\u2713");
        QAction *action = menu->addAction(
            VisitStatusVisuals::icon(status).icon(colour, tokens::size::iconMd, anchor->layoutDirection()), text);
        action->setObjectName(status);
        action->setData(status);
        QObject::connect(action, &QAction::triggered, menu, [onChosen, status] {
            if (onChosen)
                onChosen(status);
        });
    }
    return menu;
}

QMenu *TodayStatusMenu::open(QWidget *anchor, const KitTexts &texts, const QString &current,
                             std::function<void(const QString &)> onChosen)
{
    QMenu *menu = build(anchor, texts, current, std::move(onChosen));
    const bool rtl = anchor->layoutDirection() == Qt::RightToLeft;
    const QPoint corner = rtl ? anchor->rect().bottomRight() : anchor->rect().bottomLeft();
    QPoint at = anchor->mapToGlobal(corner);
    if (rtl)
        at.rx() -= menu->sizeHint().width();
    menu->popup(at);
    return menu;
}

// --- TodayStatusButton ---

TodayStatusButton::TodayStatusButton(QWidget *parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("today:status"));
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setOpensMenu(false);
}

void TodayStatusButton::setStatus(const QString &label, const QColor &colour, const QString &iconName)
{
    setText(label);
    setAccessibleName(label);
    colour_ = colour;
    icon_ = iconName;
    updateGeometry();
    update();
}

void TodayStatusButton::setOpensMenu(bool opens)
{
    opens_ = opens;
    setEnabled(opens);
    setFocusPolicy(opens ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(opens ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

QSize TodayStatusButton::sizeHint() const
{
    const QFontMetrics fm(Theme::font(this, Theme::mt(this).chip, text()));
    return QSize(tokens::space::md + tokens::size::iconXxs + tokens::space::xxs + fm.horizontalAdvance(text())
                     + tokens::space::md + (opens_ ? tokens::size::iconXxs : 0),
                 std::max(tokens::size::chip - tokens::space::xs, fm.height() + tokens::space::xs));
}

QSize TodayStatusButton::minimumSizeHint() const
{
    return sizeHint();
}

void TodayStatusButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    const double r = tokens::radius::pill(box.height());
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(colour_, 0.12));
    p.drawRoundedRect(box, r, r);
    if (hasFocus()) {
        p.setPen(QPen(Theme::mc(this).brand, tokens::stroke::ring));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box, r, r);
    }
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const auto place = [&](int from, int w) { return rtl ? width() - from - w : from; };
    int x = tokens::space::md;
    const MaterialIcon icon{icon_};
    p.setPen(colour_);
    p.setFont(icon.font(tokens::size::iconXxs));
    p.drawText(QRect(place(x, tokens::size::iconXxs), 0, tokens::size::iconXxs, height()), Qt::AlignCenter,
               icon.glyph());
    x += tokens::size::iconXxs + tokens::space::xxs;
    const QFont font = Theme::font(this, Theme::mt(this).chip, text());
    const int w = QFontMetrics(font).horizontalAdvance(text());
    p.setFont(font);
    p.drawText(QRect(place(x, w), 0, w, height()), Qt::AlignCenter, text());
    if (opens_) {
        x += w + tokens::space::xxs;
        const MaterialIcon more{QStringLiteral("expand_more")};
        p.setFont(more.font(tokens::size::iconXxs));
        p.drawText(QRect(place(x, tokens::size::iconXxs), 0, tokens::size::iconXxs, height()), Qt::AlignCenter,
                   more.glyph());
    }
}

void TodayStatusButton::keyPressEvent(QKeyEvent *event)
{
    if (opens_ && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

// --- TodaySpine ---

TodaySpine::TodaySpine(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("today:spine"));
    setFixedWidth(tokens::size::timelineSpine);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

void TodaySpine::setValues(const QColor &colour, bool first, bool last, bool terminal)
{
    colour_ = colour;
    first_ = first;
    last_ = last;
    terminal_ = terminal;
    update();
}

QSize TodaySpine::sizeHint() const
{
    return QSize(tokens::size::timelineSpine, tokens::space::lg + tokens::space::md);
}

void TodaySpine::paintEvent(QPaintEvent *)
{
    const RudodazaColors &c = Theme::mc(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double line = tokens::stroke::ring;
    const double mid = width() / 2.0;
    const double top = tokens::space::lg;
    const double circle = tokens::space::md;
    p.setPen(Qt::NoPen);
    p.setBrush(c.divider);
    if (!first_)
        p.drawRect(QRectF(mid - line / 2, 0, line, top));
    if (!last_)
        p.drawRect(QRectF(mid - line / 2, top + circle, line, height() - top - circle));
    p.setPen(QPen(colour_, line));
    p.setBrush(terminal_ ? colour_ : c.surface);
    p.drawEllipse(QRectF(mid - circle / 2 + line / 2, top + line / 2, circle - line, circle - line));
}

// --- TodayNowLine ---

TodayNowLine::TodayNowLine(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("today:nowLine"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, tokens::space::xxs, 0, tokens::space::xxs);
    row->setSpacing(0);
    time_ = new ScaleDownLabel(QString(), this, &RudodazaText::labelStrong, &RudodazaColors::nowLine);
    time_->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    row->addWidget(time_);
    mark_ = new QWidget(this);
    mark_->setFixedWidth(tokens::size::timelineSpine);
    row->addWidget(mark_);
    row->addStretch(1);
    word_ = styledLabel(this, QString(), &RudodazaText::labelStrong, &RudodazaColors::nowLine, false);
    row->addSpacing(tokens::space::xs);
    row->addWidget(word_);
}

void TodayNowLine::render(const TodayTexts &texts, const QDateTime &now, bool persian, int railWidth)
{
    time_->setFixedWidth(railWidth);
    time_->setText(todayTimeOfDay(now, persian));
    time_->setColour(Theme::mc(this).nowLine);
    word_->setText(texts.todayNow());
}

QString TodayNowLine::timeText() const
{
    return time_->text();
}

void TodayNowLine::paintEvent(QPaintEvent *)
{
    const RudodazaColors &c = Theme::mc(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect mark = mark_->geometry();
    const double mid = mark.center().x() + 0.5;
    const double line = tokens::stroke::ring;
    // the spine goes on through the mark
    p.setPen(Qt::NoPen);
    p.setBrush(c.divider);
    p.drawRect(QRectF(mid - line / 2, 0, line, height()));
    const double dot = tokens::space::xs;
    const double y = height() / 2.0;
    p.setBrush(c.nowLine);
    p.drawEllipse(QPointF(mid, y), dot / 2, dot / 2);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRect word = word_->geometry();
    const double from = rtl ? word.right() + tokens::space::xs : mid + dot / 2;
    const double to = rtl ? mid - dot / 2 : word.left() - tokens::space::xs;
    p.setBrush(withAlpha(c.nowLine, 0.55));
    p.drawRect(QRectF(std::min(from, to), y - line / 2, std::abs(to - from), line));
}

// --- TodayTimelineRow ---

TodayTimelineRow::TodayTimelineRow(std::function<void(const QString &)> onOpen,
                                   std::function<void(TodayTimelineRow *)> onStatusMenu, QWidget *parent)
    : QWidget(parent), onOpen_(std::move(onOpen))
{
    setObjectName(QStringLiteral("today:row"));
    setFocusPolicy(Qt::StrongFocus);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(tokens::space::xs);
    auto *railBox = new QWidget(this);
    auto *railColumn = new QVBoxLayout(railBox);
    railColumn->setContentsMargins(0, tokens::space::lg, 0, 0);
    time_ = new ScaleDownLabel(QString(), railBox, &RudodazaText::labelStrong, &RudodazaColors::ink);
    time_->setObjectName(QStringLiteral("today:rowTime"));
    railColumn->addWidget(time_);
    railColumn->addStretch(1);
    row->addWidget(railBox);
    spine_ = new TodaySpine(this);
    row->addWidget(spine_);

    auto *body = new QWidget;
    auto *lines = new QVBoxLayout(body);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(tokens::space::xxs);
    auto *first = new QHBoxLayout;
    first->setSpacing(tokens::space::xs);
    auto *dot = new Dot(tokens::size::confirmationDot, body);
    dot_ = dot;
    first->addWidget(dot_, 0, Qt::AlignVCenter);
    name_ = new DirectedText(QString(), body, &RudodazaText::bodyStrong, &RudodazaColors::ink);
    name_->setObjectName(QStringLiteral("today:rowName"));
    name_->setMaxLines(1);
    first->addWidget(name_, 1, Qt::AlignVCenter);
    status_ = new TodayStatusButton(body);
    connect(status_, &QAbstractButton::clicked, this, [this, onStatusMenu = std::move(onStatusMenu)] {
        if (status_->opensMenu() && onStatusMenu)
            onStatusMenu(this);
    });
    first->addWidget(status_, 0, Qt::AlignVCenter);
    lines->addLayout(first);

    auto *second = new QHBoxLayout;
    second->setSpacing(tokens::space::xxs);
    second->addWidget(new IconView(MaterialIcon{QStringLiteral("place")}, tokens::size::iconXxs,
                                   &RudodazaColors::inkMuted, body));
    // in the page's direction: a Latin provider after a Persian operatory would turn the line around
    place_ = new DirectedText(QString(), body, &RudodazaText::meta, &RudodazaColors::inkMuted);
    place_->setObjectName(QStringLiteral("today:rowPlace"));
    place_->setDirected(false);
    place_->setMaxLines(1);
    second->addWidget(place_, 1);
    waitIcon_ = new IconView(MaterialIcon{QStringLiteral("schedule")}, tokens::size::iconXxs,
                             &RudodazaColors::inkMuted, body);
    second->addWidget(waitIcon_);
    wait_ = new ScaleDownLabel(QString(), body, &RudodazaText::labelStrong, &RudodazaColors::inkMuted);
    wait_->setObjectName(QStringLiteral("today:rowWait"));
    second->addWidget(wait_);
    recurring_ = new RecurringBadge(QStringLiteral("series"), tokens::size::iconXxs, body);
    second->addWidget(recurring_);
    lines->addLayout(second);

    chips_ = new QWidget(body);
    chips_->setObjectName(QStringLiteral("today:rowChips"));
    chipLayout_ = new WrapLayout(chips_, tokens::space::xxs, tokens::space::xxs);
    lines->addWidget(chips_);

    card_ = new AppCard(body, this, QMargins(tokens::space::md, tokens::space::sm, tokens::space::md, tokens::space::sm),
                        [this] {
                            if (onOpen_)
                                onOpen_(input_.visit.patientId);
                        },
                        std::nullopt, QMargins(0, 0, 0, tokens::space::xs));
    row->addWidget(card_, 1);
}

void TodayTimelineRow::render(const TodayTexts &texts, const KitTexts &kit, const TodayRowInput &input, bool persian,
                              int railWidth)
{
    const TodayAppointment &visit = input.visit;
    const std::optional<int> wait = todayRowWaitMinutes(visit, input.now);
    // a tick that changes nothing this row shows leaves it alone
    QStringList shown{visit.id,
                      visit.patientId,
                      visit.patientName,
                      visit.operatoryId,
                      visit.startTime.toString(Qt::ISODate),
                      visit.visitStatus,
                      visit.confirmationStatus,
                      visit.providerName.value_or(QString()),
                      visit.seriesId.value_or(QString()),
                      wait ? QString::number(*wait) : QString(),
                      QString::number(int(input.first) | int(input.last) << 1 | int(input.mayChangeStatus) << 2
                                      | int(persian) << 3),
                      QString::number(railWidth),
                      texts.todayNow()};
    for (const PatientTag &tag : input.tags)
        shown << tag.id << tag.label << tag.color.value_or(QString());
    if (input.badge)
        shown << input.badge->coverage.id << input.badge->coverage.nameFor(persian)
              << QString::number(input.badge->hasContract);
    const QString signature = shown.join(QChar(0x1F));
    input_ = input;
    if (signature == signature_ && Theme::mc(this).surface == surface_)
        return;
    signature_ = signature;
    surface_ = Theme::mc(this).surface;
    const QString status = VisitStatus::normalize(visit.visitStatus);
    const QColor colour = VisitStatusVisuals::color(this, status);
    const bool terminal = VisitStatus::isTerminal(status);
    const RudodazaColors &c = Theme::mc(this);

    time_->parentWidget()->setFixedWidth(railWidth);
    time_->setText(todayTimeOfDay(visit.startTime, persian));
    time_->setColour(terminal ? c.inkMuted : c.ink);
    spine_->setValues(colour, input.first, input.last, terminal);

    static_cast<Dot *>(dot_)->setColour(VisitStatusVisuals::confirmationColor(
        this, ConfirmationStatus::effective(visit.confirmationStatus, visit.visitStatus)));
    name_->setText(visit.patientName);
    name_->setTextStyle(&RudodazaText::bodyStrong, terminal ? &RudodazaColors::inkMuted : &RudodazaColors::ink);
    status_->setStatus(statusLabel(kit, status), colour, VisitStatusVisuals::icon(status).name);
    status_->setOpensMenu(input.mayChangeStatus);
    status_->setToolTip(statusLabel(kit, status));

    place_->setText(todayVisitPlace(visit, persian));
    waitIcon_->setVisible(wait.has_value());
    wait_->setVisible(wait.has_value());
    if (wait) {
        wait_->setText(texts.todayWaitMinutes(*wait));
        wait_->setColour(colour);
        waitColour_ = colour;
        waitIcon_->setColour(colour);
    }
    recurring_->setVisible(visit.seriesId && !visit.seriesId->isEmpty());
    renderChips(input, persian);
    setAccessibleName(timeText() + QLatin1Char(' ') + visit.patientName + QLatin1Char(' ') + status_->text());
}

void TodayTimelineRow::renderChips(const TodayRowInput &input, bool persian)
{
    QStringList key;
    if (input.badge)
        key << input.badge->coverage.id << input.badge->coverage.nameFor(persian)
            << (input.badge->hasContract ? QStringLiteral("1") : QStringLiteral("0"));
    key << QStringLiteral("|");
    for (const PatientTag &tag : input.tags)
        key << tag.id << tag.label << tag.color.value_or(QString());
    const QString joined = key.join(QChar(0x1F));
    chips_->setVisible(input.badge || !input.tags.isEmpty());
    if (joined == chipsKey_)
        return;
    // the chips change only with the patient's tags or coverage, not with the time
    chipsKey_ = joined;
    while (QLayoutItem *item = chipLayout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (input.badge) {
        const RudodazaColors &c = Theme::mc(this);
        chipLayout_->addWidget(new StatusChip(input.badge->coverage.nameFor(persian),
                                              input.badge->hasContract ? c.brand : c.inkMuted,
                                              MaterialIcon{QStringLiteral("shield")}, chips_));
    }
    for (const PatientTag &tag : input.tags)
        chipLayout_->addWidget(new PatientTagChip(tag, chips_));
}

QString TodayTimelineRow::timeText() const
{
    return time_->text();
}

QString TodayTimelineRow::placeText() const
{
    return place_->text();
}

QString TodayTimelineRow::waitText() const
{
    return wait_->isVisibleTo(this) ? wait_->text() : QString();
}

QColor TodayTimelineRow::waitColour() const
{
    return waitColour_;
}

QString TodayTimelineRow::nameText() const
{
    return name_->text();
}

void TodayTimelineRow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (onOpen_)
            onOpen_(input_.visit.patientId);
        return;
    }
    QWidget::keyPressEvent(event);
}

void TodayTimelineRow::paintEvent(QPaintEvent *)
{
    if (!hasFocus())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Theme::mc(this).brand, tokens::stroke::ring));
    p.setBrush(Qt::NoBrush);
    const QRectF box = QRectF(card_->geometry()).adjusted(1, 1, -1, -1 - tokens::space::xs);
    p.drawRoundedRect(box, tokens::radius::xl, tokens::radius::xl);
}

void TodayTimelineRow::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void TodayTimelineRow::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

// --- TodayTimeline ---

TodayTimeline::TodayTimeline(Callbacks callbacks, QWidget *parent) : QWidget(parent), callbacks_(std::move(callbacks))
{
    setObjectName(QStringLiteral("today:timeline"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    nowLine_ = new TodayNowLine(this);
    nowLine_->hide();
}

void TodayTimeline::render(const TodayTexts &texts, const KitTexts &kit, const TodayBoard &board,
                           const QList<TodayAppointment> &schedule, const QDateTime &now, bool mayChangeStatus,
                           bool persian, int railWidth)
{
    // rows of visits that left the board go; new ones come; the rest are rendered again in place
    QSet<QString> ids;
    for (const TodayAppointment &visit : schedule)
        ids.insert(visit.id);
    for (auto it = rows_.begin(); it != rows_.end();) {
        if (!ids.contains(it.key())) {
            delete it.value();
            it = rows_.erase(it);
        } else {
            ++it;
        }
    }
    QList<TodayTimelineRow *> order;
    for (const TodayAppointment &visit : schedule) {
        TodayTimelineRow *row = rows_.value(visit.id);
        if (!row) {
            row = new TodayTimelineRow(callbacks_.openPatient, [this](TodayTimelineRow *r) { openStatusMenu(r); }, this);
            rows_.insert(visit.id, row);
        }
        order.append(row);
    }
    const bool shows = TodayView::showsNowLine(schedule, now);
    const int index = TodayView::nowLineIndex(schedule, now);
    const bool sameOrder = order == order_ && shows == nowLine_->isVisibleTo(this)
        && (!shows || column_->indexOf(nowLine_) == index);
    if (!sameOrder) {
        while (column_->count() > 0)
            delete column_->takeAt(0);
        for (int i = 0; i < order.size(); ++i) {
            if (shows && i == index)
                column_->addWidget(nowLine_);
            column_->addWidget(order.at(i));
        }
        order_ = order;
    }
    nowLine_->setVisible(shows);
    if (shows)
        nowLine_->render(texts, now, persian, railWidth);
    for (int i = 0; i < schedule.size(); ++i) {
        const TodayAppointment &visit = schedule.at(i);
        TodayRowInput input{visit,
                            board.tagsByPatient.value(visit.patientId),
                            board.coverageBadges.contains(visit.patientId)
                                ? std::optional<CoverageBadge>(board.coverageBadges.value(visit.patientId))
                                : std::nullopt,
                            now,
                            i == 0,
                            i == schedule.size() - 1,
                            mayChangeStatus};
        order.at(i)->render(texts, kit, input, persian, railWidth);
        order.at(i)->show();
    }
    QWidget *previous = nullptr;
    for (TodayTimelineRow *row : order) {
        if (previous)
            setTabOrder(previous, row);
        setTabOrder(row, row->statusButton());
        previous = row->statusButton();
    }
}

QList<TodayTimelineRow *> TodayTimeline::rows() const
{
    return order_;
}

TodayTimelineRow *TodayTimeline::row(const QString &appointmentId) const
{
    return rows_.value(appointmentId);
}

std::optional<int> TodayTimeline::nowLinePosition() const
{
    if (!nowLine_->isVisibleTo(this))
        return std::nullopt;
    return column_->indexOf(nowLine_);
}

void TodayTimeline::openStatusMenu(TodayTimelineRow *row)
{
    const auto kit = KitTexts::of(this);
    if (!kit || !row)
        return;
    const QString appointmentId = row->visit().id;
    QPointer<TodayTimeline> self(this);
    menu_ = TodayStatusMenu::open(row->statusButton(), *kit, row->visit().visitStatus,
                                  [self, appointmentId](const QString &status) {
                                      if (self && self->callbacks_.chooseStatus)
                                          self->callbacks_.chooseStatus(appointmentId, status);
                                  });
}

} // namespace orvik
