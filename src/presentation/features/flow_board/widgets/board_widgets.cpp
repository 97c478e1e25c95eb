#include "presentation/features/flow_board/widgets/board_widgets.h"

#include "core/theme/theme_tokens.h"
#include "core/utils/app_date.h"
#include "core/utils/digits.h"
#include "core/utils/money.h"
#include "domain/entities/confirmation_status.h"
#include "domain/entities/visit_status.h"
#include "l10n/areas/kit_texts.h"
#include "l10n/areas/schedule_texts.h"
#include "presentation/features/flow_board/rules/board_logic.h"
#include "presentation/features/patients/widgets/patient_controls.h"
#include "presentation/features/today/widgets/today_timeline.h"
#include "presentation/features/settings/widgets/settings_controls.h"
#include "presentation/features/today/rules/today_view_model.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/readable_colour.h"
#include "presentation/shared/kit/state_controls.h"
#include "presentation/shared/kit/visit_status_visuals.h"
#include "presentation/shared/theme/theme.h"

#include <QAccessible>
#include <QEvent>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvik {

// --- the patient's answer ---

QString boardAnswerLabel(const ScheduleTexts &texts, const QString &answer)
{
    const QString a = ConfirmationStatus::normalize(answer);
    if (a == ConfirmationStatus::sent)
        return texts.boardAnswerSent();
    if (a == ConfirmationStatus::confirmed)
        return texts.boardAnswerConfirmed();
    if (a == ConfirmationStatus::declined)
        return texts.boardAnswerDeclined();
    if (a == ConfirmationStatus::leftMessage)
        return texts.boardAnswerLeftMessage();
    return texts.boardAnswerUnconfirmed();
}

MaterialIcon boardAnswerIcon(const QString &answer)
{
    using S = AppFonts::IconStyle;
    const QString a = ConfirmationStatus::normalize(answer);
    if (a == ConfirmationStatus::sent)
        return {QStringLiteral("send"), S::outlined};
    if (a == ConfirmationStatus::confirmed)
        return {QStringLiteral("check_circle"), S::regular};
    if (a == ConfirmationStatus::declined)
        return {QStringLiteral("cancel"), S::outlined};
    if (a == ConfirmationStatus::leftMessage)
        return {QStringLiteral("chat_bubble_outline"), S::outlined};
    return {QStringLiteral("help_outline"), S::outlined};
}

BoardAnswerLabel::BoardAnswerLabel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("board:answer"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(tokens::space::xxs);
    chip_ = new TodayStatusButton(this);
    chip_->setObjectName(QStringLiteral("board:answerChip"));
    row->addWidget(chip_);
    icon_ = new IconView(MaterialIcon{QStringLiteral("help_outline")}, tokens::size::iconXxs, &RudodazaColors::inkMuted,
                         this);
    row->addWidget(icon_, 0, Qt::AlignVCenter);
    label_ = new ScaleDownLabel(QString(), this, &RudodazaText::meta, &RudodazaColors::inkMuted);
    row->addWidget(label_, 1, Qt::AlignVCenter);
    render();
}

void BoardAnswerLabel::setAnswer(const QString &answer)
{
    answer_ = ConfirmationStatus::normalize(answer);
    render();
}

QString BoardAnswerLabel::text() const
{
    const auto texts = ScheduleTexts::of(this);
    return texts ? boardAnswerLabel(*texts, answer_) : QString();
}

bool BoardAnswerLabel::isChip() const
{
    return answer_ == ConfirmationStatus::declined;
}

void BoardAnswerLabel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || Theme::restyles(event->type()))
        render();
}

void BoardAnswerLabel::render()
{
    const QString label = text();
    const QColor colour = VisitStatusVisuals::confirmationColor(this, answer_);
    chip_->setVisible(isChip());
    icon_->setVisible(!isChip());
    label_->setVisible(!isChip());
    if (isChip()) {
        // the chip's own tint lies under the label: keep the label legible on it
        chip_->setStatus(label, readableOn(colour, Theme::mc(this).surface, 0.12), boardAnswerIcon(answer_).name);
    } else {
        icon_->setIcon(boardAnswerIcon(answer_));
        icon_->setColour(colour);
        label_->setText(label);
    }
    setAccessibleName(label);
}

QString boardPatientName(const Appointment &appointment)
{
    if (!appointment.patient)
        return appointment.patientId;
    return appointment.patient->firstName + QLatin1Char(' ') + appointment.patient->lastName;
}

// --- BoardCard ---

BoardCard::BoardCard(std::function<void(const Appointment &)> onTap, std::function<void(const Appointment &)> onMenu,
                     QWidget *parent)
    : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("board:card"));
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    content_ = new QWidget(this);
    content_->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *lines = new QVBoxLayout(content_);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(tokens::space::xxs);
    auto *first = new QHBoxLayout;
    first->setSpacing(tokens::space::xxs);
    time_ = new ScaleDownLabel(QString(), content_, &RudodazaText::labelStrong, &RudodazaColors::inkSoft);
    time_->setObjectName(QStringLiteral("board:time"));
    first->addWidget(time_);
    recurring_ = new RecurringBadge(QStringLiteral("series"), tokens::size::iconXxs, content_);
    first->addWidget(recurring_);
    first->addStretch(1);
    lines->addLayout(first);
    name_ = new DirectedText(QString(), content_, &RudodazaText::bodyStrong, &RudodazaColors::ink);
    name_->setObjectName(QStringLiteral("board:name"));
    name_->setMaxLines(1);
    lines->addWidget(name_);
    tags_ = new QWidget(content_);
    tagLayout_ = new WrapLayout(tags_, tokens::space::xxs, tokens::space::xxs);
    lines->addWidget(tags_);
    auto *chips = new QWidget(content_);
    auto *chipLayout = new WrapLayout(chips, tokens::space::xs, tokens::space::xxs);
    status_ = new TodayStatusButton(chips);
    status_->setObjectName(QStringLiteral("board:status"));
    chipLayout->addWidget(status_);
    answer_ = new BoardAnswerLabel(chips);
    chipLayout->addWidget(answer_);
    wait_ = new QWidget(chips);
    wait_->setObjectName(QStringLiteral("board:wait"));
    auto *waitRow = new QHBoxLayout(wait_);
    waitRow->setContentsMargins(0, 0, 0, 0);
    waitRow->setSpacing(tokens::space::micro);
    waitIcon_ = new IconView(MaterialIcon{QStringLiteral("schedule")}, tokens::size::iconXxs, &RudodazaColors::inkMuted,
                             wait_);
    waitRow->addWidget(waitIcon_, 0, Qt::AlignVCenter);
    waitText_ = new ScaleDownLabel(QString(), wait_, &RudodazaText::labelStrong, &RudodazaColors::inkMuted);
    waitRow->addWidget(waitText_, 0, Qt::AlignVCenter);
    chipLayout->addWidget(wait_);
    lines->addWidget(chips);

    menu_ = new QToolButton(this);
    menu_->setObjectName(QStringLiteral("board:menu"));
    menu_->setAutoRaise(true);
    menu_->setFixedSize(tokens::size::rowHeight, tokens::size::rowHeight);
    styleIcon(menu_, MaterialIcon{QStringLiteral("more_vert")}, &RudodazaColors::inkSoft, tokens::size::mark);
    connect(menu_, &QToolButton::clicked, this, [this, onMenu = std::move(onMenu)] {
        if (input_.actions && onMenu)
            onMenu(input_.appointment);
    });
    connect(this, &QAbstractButton::clicked, this, [this, onTap = std::move(onTap)] {
        if (input_.actions && onTap)
            onTap(input_.appointment);
    });
}

void BoardCard::setInput(const Input &input)
{
    input_ = input;
    render();
}

QString BoardCard::waitText() const
{
    return wait_->isVisibleTo(this) ? waitText_->text() : QString();
}

QString BoardCard::statusText() const
{
    const auto kit = KitTexts::of(this);
    return kit ? VisitStatusVisuals::label(*kit, input_.appointment.visitStatus) : QString();
}

int BoardCard::contentEndMargin() const
{
    return input_.actions ? tokens::size::touchTarget : tokens::space::md;
}

void BoardCard::render()
{
    const auto texts = ScheduleTexts::of(this);
    const auto kit = KitTexts::of(this);
    if (!texts || !kit)
        return;
    const bool fa = isPersian(*texts);
    const Appointment &a = input_.appointment;
    const QString status = VisitStatus::normalize(a.visitStatus);
    const QColor colour = VisitStatusVisuals::color(this, status);

    time_->setText(todayTimeOfDay(a.startTime, fa));
    recurring_->setVisible(a.seriesId && !a.seriesId->isEmpty());
    name_->setText(boardPatientName(a));

    QStringList key;
    for (const PatientTag &tag : input_.tags)
        key << tag.id << tag.label << tag.color.value_or(QString());
    const QString joined = key.join(QChar(0x1F));
    if (joined != tagsKey_) {
        tagsKey_ = joined;
        while (QLayoutItem *item = tagLayout_->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        for (const PatientTag &tag : input_.tags)
            tagLayout_->addWidget(new PatientTagChip(tag, tags_));
    }
    tags_->setVisible(!input_.tags.isEmpty());

    const QString label = VisitStatusVisuals::label(*kit, status);
    status_->setStatus(label, colour, VisitStatusVisuals::icon(status).name);
    const bool answerShown = !VisitStatus::hasArrived(status) && !VisitStatus::isTerminal(status);
    answer_->setVisible(answerShown);
    if (answerShown)
        answer_->setAnswer(ConfirmationStatus::effective(a.confirmationStatus, a.visitStatus));
    const bool waiting = input_.today && (status == VisitStatus::arrived || status == VisitStatus::inChair)
                         && a.arrivedAt.has_value();
    wait_->setVisible(waiting);
    if (waiting)
        waitText_->setText(localDigits(texts->boardWaitMinutes(waitMinutes(a.arrivedAt, input_.now)), fa));

    menu_->setVisible(input_.actions);
    menu_->setToolTip(texts->boardChangeStatus());
    menu_->setAccessibleName(texts->boardChangeStatus());
    setEnabled(true);
    setFocusPolicy(input_.actions ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(input_.actions ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QStringList spoken{time_->text(), name_->text(), label};
    if (answerShown)
        spoken << answer_->text();
    if (waiting)
        spoken << waitText_->text();
    setAccessibleName(joinParts(spoken, fa));
    setAccessibleDescription(input_.actions ? input_.tapHint : QString());
    setToolTip(input_.actions ? input_.tapHint : QString());
    placeMenu();
    updateGeometry();
    update();
}

QSize BoardCard::sizeHint() const
{
    const int w = kBoardColumnWidth;
    return QSize(w, heightForWidth(w));
}

QSize BoardCard::minimumSizeHint() const
{
    return QSize(tokens::size::rowHeight * 2, heightForWidth(kBoardColumnWidth));
}

int BoardCard::heightForWidth(int width) const
{
    const int inner = std::max(1, width - kBoardStripWidth - tokens::space::md - contentEndMargin());
    const int content = content_->layout()->hasHeightForWidth() ? content_->layout()->heightForWidth(inner)
                                                                : content_->sizeHint().height();
    return content + 2 * tokens::space::md;
}

void BoardCard::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    placeMenu();
}

void BoardCard::placeMenu()
{
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int start = kBoardStripWidth + tokens::space::md;
    const int end = contentEndMargin();
    const int w = std::max(1, width() - start - end);
    content_->setGeometry(rtl ? end : start, tokens::space::md, w, std::max(1, height() - 2 * tokens::space::md));
    menu_->move(rtl ? 0 : width() - menu_->width(), 0);
}

void BoardCard::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || Theme::restyles(event->type()) || event->type() == QEvent::LayoutDirectionChange)
        render();
}

void BoardCard::keyPressEvent(QKeyEvent *event)
{
    if (input_.actions && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void BoardCard::enterEvent(QEnterEvent *event)
{
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void BoardCard::leaveEvent(QEvent *event)
{
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void BoardCard::paintEvent(QPaintEvent *)
{
    const RudodazaColors &c = Theme::mc(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double r = tokens::radius::xl;
    QPainterPath card;
    card.addRoundedRect(box, r, r);
    p.setPen(QPen(hasFocus() ? c.brand : c.border, hasFocus() ? tokens::stroke::ring : tokens::size::hairline));
    p.setBrush(input_.actions && (hovered_ || isDown()) ? c.hover : c.surface);
    p.drawPath(card);
    // the status strip along the start edge, inside the card's rounded start side
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const double strip = kBoardStripWidth;
    QRectF band = rtl ? QRectF(box.right() - strip, box.top(), strip, box.height())
                      : QRectF(box.left(), box.top(), strip, box.height());
    QPainterPath bandPath;
    bandPath.addRect(band);
    p.setPen(Qt::NoPen);
    p.setBrush(VisitStatusVisuals::color(this, input_.appointment.visitStatus));
    p.drawPath(card.intersected(bandPath));
}

// --- BoardChairHeader ---

BoardChairHeader::BoardChairHeader(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("board:chair"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(tokens::space::xxs, tokens::space::xs, tokens::space::xxs, tokens::space::xs);
    row->setSpacing(tokens::space::xs);
    title_ = styledLabel(this, QString(), &RudodazaText::heading, &RudodazaColors::ink, false);
    title_->setObjectName(QStringLiteral("board:chairName"));
    row->addWidget(title_, 1);
    count_label_ = styledLabel(this, QString(), &RudodazaText::labelStrong, &RudodazaColors::inkMuted, false);
    count_label_->setObjectName(QStringLiteral("board:chairCount"));
    row->addWidget(count_label_);
}

void BoardChairHeader::setChair(const QString &name, int count)
{
    name_ = name;
    count_ = count;
    render();
}

QString BoardChairHeader::countText() const
{
    return count_label_->text();
}

void BoardChairHeader::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        render();
}

void BoardChairHeader::render()
{
    const auto texts = ScheduleTexts::of(this);
    if (!texts)
        return;
    const bool fa = isPersian(*texts);
    title_->setText(localDigits(name_, fa));
    title_->setAccessibleName(localDigits(name_, fa));
    count_label_->setText(localDigits(QString::number(count_), fa));
    count_label_->setAccessibleName(localDigits(texts->boardChairCount(count_), fa));
}

// --- BoardDayBar ---

BoardDayBar::BoardDayBar(std::function<void(int)> onStep, std::function<void()> onBackToToday, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("board:dayBar"));
    setMaximumWidth(kBoardDayBarWidth);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setSpacing(tokens::space::xs);
    const auto arrow = [this](const char *name) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoRaise(true);
        b->setFixedSize(tokens::size::rowHeight, tokens::size::rowHeight);
        return b;
    };
    previous_ = arrow("board:previousDay");
    next_ = arrow("board:nextDay");
    date_ = styledLabel(this, QString(), &RudodazaText::heading, &RudodazaColors::ink, true);
    date_->setObjectName(QStringLiteral("board:date"));
    date_->setAlignment(Qt::AlignCenter);
    // a long date wraps rather than widening a narrow window
    date_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    date_->setMinimumHeight(tokens::size::rowHeight);
    row->addWidget(previous_);
    row->addWidget(date_, 1);
    row->addWidget(next_);
    column->addLayout(row);
    back_ = new TextButton(QString(), this, MaterialIcon{QStringLiteral("today")});
    back_->setObjectName(QStringLiteral("board:backToToday"));
    column->addWidget(back_, 0, Qt::AlignHCenter);
    connect(previous_, &QToolButton::clicked, this, [onStep] { if (onStep) onStep(-1); });
    connect(next_, &QToolButton::clicked, this, [onStep] { if (onStep) onStep(1); });
    connect(back_, &QPushButton::clicked, this, [onBackToToday] { if (onBackToToday) onBackToToday(); });
}

void BoardDayBar::setDay(const QDate &day, bool today)
{
    const bool changed = day != day_ || today != today_;
    day_ = day;
    today_ = today;
    render();
    if (changed && isVisible()) {
        // the date is a live region: say the new day
        QAccessibleEvent event(date_, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

QString BoardDayBar::dateText() const
{
    return date_->text();
}

void BoardDayBar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange
        || Theme::restyles(event->type()))
        render();
}

void BoardDayBar::render()
{
    const auto texts = ScheduleTexts::of(this);
    if (!texts || !day_.isValid())
        return;
    const bool fa = isPersian(*texts);
    const QString date = AppDate::formatFor(day_, fa, true);
    const QString shown = today_ ? joinParts({texts->boardToday(), date}, fa) : date;
    date_->setText(shown);
    date_->setAccessibleName(shown);
    // a backward chevron points to the start side
    styleIcon(previous_, MaterialIcon{QStringLiteral("chevron_left"), AppFonts::IconStyle::regular, true},
              &RudodazaColors::inkSoft, tokens::size::iconLg);
    styleIcon(next_, MaterialIcon{QStringLiteral("chevron_right"), AppFonts::IconStyle::regular, true},
              &RudodazaColors::inkSoft, tokens::size::iconLg);
    previous_->setToolTip(texts->boardPreviousDay());
    previous_->setAccessibleName(texts->boardPreviousDay());
    next_->setToolTip(texts->boardNextDay());
    next_->setAccessibleName(texts->boardNextDay());
    back_->setText(texts->boardBackToToday());
    back_->setVisible(!today_);
}

} // namespace orvik
