#include "presentation/features/calendar/widgets/jalali_calendar.h"

#include "core/theme/theme_tokens.h"
#include "core/utils/app_date.h"
#include "l10n/areas/schedule_texts.h"
#include "presentation/shared/theme/material_icon.h"
#include "presentation/shared/theme/theme.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>

#include <map>

namespace orvik {

namespace {

constexpr double kOutOfMonthOpacity = 0.4;
constexpr double kRaisedNumber = 0.45; // of the way from the centre to the circle's top

bool isPersianTexts(const QWidget *view)
{
    const auto texts = ScheduleTexts::of(view);
    return texts && isPersian(*texts);
}

QLocale uiLocale(const QWidget *view)
{
    return isPersianTexts(view) ? QLocale(QLocale::Persian, QLocale::Iran)
                                : QLocale(QLocale::English, QLocale::UnitedStates);
}

// One day of the calendar as assistive technology sees it.
class CalendarDayAccessible final : public QAccessibleInterface {
public:
    CalendarDayAccessible(JalaliCalendar *calendar, int index) : calendar_(calendar), index_(index) { }

    bool isValid() const override { return calendar_ && index_ < calendar_->cells().size(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return calendar_ ? calendar_->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(calendar_.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && isValid() ? calendar_->cellAccessibleName(index_) : QString();
    }
    void setText(QAccessible::Text, const QString &) override { }
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect r = calendar_->cellRect(index_);
        return QRect(calendar_->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid())
            return s;
        const QDate d = calendar_->cells().at(index_).date;
        s.focusable = true;
        s.selectable = true;
        s.selected = d == calendar_->selectedDate();
        s.focused = calendar_->hasFocus() && d == calendar_->keyboardDate();
        return s;
    }

private:
    QPointer<JalaliCalendar> calendar_;
    int index_;
};

// The calendar with its header's buttons and then its days.
class CalendarAccessible final : public QAccessibleWidget {
public:
    explicit CalendarAccessible(JalaliCalendar *calendar) : QAccessibleWidget(calendar, QAccessible::Table) { }

    int childCount() const override { return QAccessibleWidget::childCount() + int(calendar()->cells().size()); }
    QAccessibleInterface *child(int index) const override
    {
        const int own = QAccessibleWidget::childCount();
        if (index < own)
            return QAccessibleWidget::child(index);
        const int day = index - own;
        if (day >= calendar()->cells().size())
            return nullptr;
        auto &ids = days_[calendar()];
        if (!ids.contains(day))
            ids.insert(day, QAccessible::registerAccessibleInterface(new CalendarDayAccessible(calendar(), day)));
        return QAccessible::accessibleInterface(ids.value(day));
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const auto &ids = days_[calendar()];
        for (auto it = ids.constBegin(); it != ids.constEnd(); ++it)
            if (QAccessible::accessibleInterface(it.value()) == child)
                return QAccessibleWidget::childCount() + it.key();
        return QAccessibleWidget::indexOfChild(child);
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const int cell = calendar()->cellAt(calendar()->mapFromGlobal(QPoint(x, y)));
        return cell >= 0 ? child(QAccessibleWidget::childCount() + cell) : QAccessibleWidget::childAt(x, y);
    }

    static void forget(JalaliCalendar *calendar)
    {
        const auto it = days_.find(calendar);
        if (it == days_.end())
            return;
        for (const QAccessible::Id id : it->second)
            QAccessible::deleteAccessibleInterface(id);
        days_.erase(it);
    }

private:
    JalaliCalendar *calendar() const { return static_cast<JalaliCalendar *>(widget()); }
    static inline std::map<const JalaliCalendar *, QMap<int, QAccessible::Id>> days_;
};

QAccessibleInterface *calendarAccessibleFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("orvik::JalaliCalendar") && object && object->isWidgetType())
        return new CalendarAccessible(static_cast<JalaliCalendar *>(object));
    return nullptr;
}

} // namespace

// --- the visit-count pill ---

QRectF VisitCountMarker::box(const QWidget *view, double centreX, double bottom, int count, bool persian)
{
    QFont font = Theme::font(view, Theme::mt(view).labelStrong);
    font.setPixelSize(tokens::size::countMarkerText);
    font.setBold(true);
    const double textWidth = QFontMetricsF(font).horizontalAdvance(visitCountText(count, persian));
    const double width = std::max<double>(tokens::size::countMarker, textWidth + 2 * tokens::space::micro + 2);
    return QRectF(centreX - width / 2, bottom - tokens::size::countMarker, width, tokens::size::countMarker);
}

void VisitCountMarker::paint(QPainter &painter, const QWidget *view, const QRectF &box, int count, bool selected,
                             bool persian)
{
    const RudodazaColors &c = Theme::mc(view);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(selected ? c.onBrand : c.brand);
    painter.drawRoundedRect(box, tokens::radius::countMarker, tokens::radius::countMarker);
    QFont font = Theme::font(view, Theme::mt(view).labelStrong);
    font.setPixelSize(tokens::size::countMarkerText);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(selected ? c.brand : c.onBrand);
    painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, visitCountText(count, persian));
    painter.restore();
}

QString VisitCountMarker::spoken(const ScheduleTexts &texts, int count)
{
    return texts.calendarVisitCount(count);
}

// --- the calendar ---

JalaliCalendar::JalaliCalendar(CalendarSystem system, QWidget *parent) : QWidget(parent), system_(system)
{
    static const bool installed = [] {
        QAccessible::installFactory(calendarAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
    setObjectName(QStringLiteral("calendar:grid"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);

    header_ = new QWidget(this);
    auto *row = new QHBoxLayout(header_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    previous_ = new QToolButton(header_);
    previous_->setObjectName(QStringLiteral("calendar:previous"));
    previous_->setAutoRaise(true);
    next_ = new QToolButton(header_);
    next_->setObjectName(QStringLiteral("calendar:next"));
    next_->setAutoRaise(true);
    title_ = new QLabel(header_);
    title_->setObjectName(QStringLiteral("calendar:title"));
    title_->setAlignment(Qt::AlignCenter);
    toggle_ = new QPushButton(header_);
    toggle_->setObjectName(QStringLiteral("calendar:format"));
    row->addWidget(previous_);
    row->addWidget(title_, 1);
    row->addWidget(next_);
    row->addSpacing(tokens::space::xxs);
    row->addWidget(toggle_);
    connect(previous_, &QToolButton::clicked, this, [this] { step(-1); });
    connect(next_, &QToolButton::clicked, this, [this] { step(1); });
    connect(toggle_, &QPushButton::clicked, this, [this] { emit formatToggled(toggledFormat(format_)); });

    focused_ = selected_ = keyboard_ = QDate::currentDate();
    Theme::follow(this, [this] {
        const RudodazaColors &c = Theme::mc(this);
        const int icon = tokens::size::iconMd;
        previous_->setIcon(MaterialIcon{QStringLiteral("chevron_left"), AppFonts::IconStyle::regular, true}.icon(
            c.inkSoft, icon, layoutDirection()));
        next_->setIcon(MaterialIcon{QStringLiteral("chevron_right"), AppFonts::IconStyle::regular, true}.icon(
            c.inkSoft, icon, layoutDirection()));
        previous_->setIconSize(QSize(icon, icon));
        next_->setIconSize(QSize(icon, icon));
        Theme::applyStyle(title_, Theme::mt(this).heading, c.ink);
        toggle_->setStyleSheet(
            QStringLiteral("QPushButton { border: %1px solid %2; border-radius: %3px; padding: %4px %5px;"
                           " color: %6; background: transparent; }")
                .arg(tokens::size::hairline)
                .arg(c.border.name())
                .arg(tokens::radius::lg)
                .arg(tokens::space::tight)
                .arg(tokens::space::md)
                .arg(c.ink.name()));
        retranslate();
        update();
    });
    rebuild();
}

JalaliCalendar::~JalaliCalendar()
{
    CalendarAccessible::forget(this);
}

void JalaliCalendar::setFocusedDate(const QDate &date)
{
    if (!date.isValid() || date == focused_)
        return;
    focused_ = date;
    keyboard_ = date;
    rebuild();
}

void JalaliCalendar::setSelectedDate(const QDate &date)
{
    if (date == selected_)
        return;
    selected_ = date;
    update();
}

void JalaliCalendar::setFormat(CalendarFormat format)
{
    if (format == format_)
        return;
    format_ = format;
    rebuild();
}

void JalaliCalendar::setVisitCounts(std::function<int(const QDate &)> visitCountOf)
{
    visitCountOf_ = std::move(visitCountOf);
    update();
}

void JalaliCalendar::setToday(const QDate &today)
{
    today_ = today;
    update();
}

QDate JalaliCalendar::today() const
{
    return today_ ? *today_ : QDate::currentDate();
}

bool JalaliCalendar::persian() const
{
    return isPersianTexts(this);
}

int JalaliCalendar::visitCount(const QDate &date) const
{
    return visitCountOf_ ? visitCountOf_(date) : 0;
}

QString JalaliCalendar::title() const
{
    return title_->text();
}

void JalaliCalendar::rebuild()
{
    const int before = int(cells_.size());
    cells_ = calendarCells(system_, focused_, format_);
    if (!cells_.isEmpty() && !keyboard_.isValid())
        keyboard_ = focused_;
    retranslate();
    if (before != cells_.size()) {
        CalendarAccessible::forget(this);
        updateGeometry();
    }
    update();
}

void JalaliCalendar::retranslate()
{
    const auto texts = ScheduleTexts::of(this);
    if (!texts)
        return;
    const bool month = format_ == CalendarFormat::month;
    previous_->setToolTip(month ? texts->calendarPreviousMonth() : texts->calendarPreviousWeek());
    previous_->setAccessibleName(previous_->toolTip());
    next_->setToolTip(month ? texts->calendarNextMonth() : texts->calendarNextWeek());
    next_->setAccessibleName(next_->toolTip());
    toggle_->setText(month ? texts->calendarWeek() : texts->calendarMonth());
    title_->setText(calendarTitle(system_, focused_, uiLocale(this)));
}

void JalaliCalendar::step(int steps)
{
    emit stepped(calendarStep(system_, focused_, format_, steps));
}

int JalaliCalendar::weekdayRowHeight() const
{
    return QFontMetrics(Theme::font(this, Theme::mt(this).caption)).height();
}

int JalaliCalendar::gridTop() const
{
    return tokens::space::xs + header_->sizeHint().height() + tokens::space::xxs + weekdayRowHeight()
        + tokens::space::micro;
}

QSize JalaliCalendar::sizeHint() const
{
    const int rows = int((cells_.size() + 6) / 7);
    return QSize(7 * tokens::size::touchTarget + 2 * tokens::space::xs,
                 gridTop() + rows * tokens::size::touchTarget + tokens::space::xs);
}

QSize JalaliCalendar::minimumSizeHint() const
{
    return sizeHint();
}

void JalaliCalendar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    header_->setGeometry(tokens::space::xs, tokens::space::xs, width() - 2 * tokens::space::xs,
                         header_->sizeHint().height());
}

QRect JalaliCalendar::cellRect(int index) const
{
    const double cellWidth = (width() - 2.0 * tokens::space::xs) / 7.0;
    const int column = index % 7;
    const int row = index / 7;
    const int visualColumn = layoutDirection() == Qt::RightToLeft ? 6 - column : column;
    const int left = tokens::space::xs + int(std::lround(visualColumn * cellWidth));
    const int right = tokens::space::xs + int(std::lround((visualColumn + 1) * cellWidth));
    return QRect(left, gridTop() + row * tokens::size::touchTarget, right - left, tokens::size::touchTarget);
}

int JalaliCalendar::cellAt(const QPoint &point) const
{
    for (int i = 0; i < cells_.size(); ++i)
        if (cellRect(i).contains(point))
            return i;
    return -1;
}

QString JalaliCalendar::cellAccessibleName(int index) const
{
    if (index < 0 || index >= cells_.size())
        return {};
    const QDate date = cells_.at(index).date;
    QString name = AppDate::formatFor(date, persian(), true);
    const int count = visitCount(date);
    const auto texts = ScheduleTexts::of(this);
    if (count > 0 && texts)
        name += (persian() ? QStringLiteral("، ") : QStringLiteral(", ")) + VisitCountMarker::spoken(*texts, count);
    return name;
}

void JalaliCalendar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const RudodazaColors &c = Theme::mc(this);
    const bool fa = persian();

    // the weekday letters
    const QStringList letters = calendarWeekdayLetters(system_, uiLocale(this));
    painter.setFont(Theme::font(this, Theme::mt(this).caption));
    painter.setPen(c.inkSoft);
    const int lettersTop = gridTop() - tokens::space::micro - weekdayRowHeight();
    for (int i = 0; i < 7; ++i) {
        QRect r = cellRect(i);
        r.setTop(lettersTop);
        r.setHeight(weekdayRowHeight());
        painter.drawText(r, Qt::AlignCenter, letters.at(i));
    }

    const QDate now = today();
    const QFont numberFont = Theme::font(this, Theme::mt(this).body);
    QFont boldFont = numberFont;
    boldFont.setWeight(QFont::Bold);
    for (int i = 0; i < cells_.size(); ++i) {
        const CalendarCell &cell = cells_.at(i);
        const QRect r = cellRect(i);
        const bool selected = cell.date == selected_;
        const bool isToday = cell.date == now;
        const QRectF circle(r.center().x() + 0.5 - tokens::size::dayCircle / 2.0,
                            r.center().y() + 0.5 - tokens::size::dayCircle / 2.0, tokens::size::dayCircle,
                            tokens::size::dayCircle);
        QColor ink = c.ink;
        if (selected) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(c.brand);
            painter.drawEllipse(circle);
            ink = c.onBrand;
        } else if (isToday) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(c.brandTint);
            painter.drawEllipse(circle);
            ink = c.brandOnTint;
        } else if (i == pressed_ || (underMouse() && r.contains(mapFromGlobal(QCursor::pos())))) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(c.hover);
            painter.drawEllipse(circle);
        }
        if (hasFocus() && cell.date == keyboard_) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(c.brandDeep, tokens::stroke::ring));
            painter.drawEllipse(circle.adjusted(1, 1, -1, -1));
        }
        if (!cell.inMonth && !selected && !isToday) {
            ink = c.inkSoft;
            ink.setAlphaF(float(kOutOfMonthOpacity));
        }
        const int count = visitCount(cell.date);
        painter.setFont(selected || isToday ? boldFont : numberFont);
        painter.setPen(ink);
        const QString number = calendarDayNumber(system_, cell.date, fa || system_.system == QCalendar::System::Jalali);
        if (count <= 0) {
            painter.drawText(circle, Qt::AlignCenter, number);
            continue;
        }
        const double lift = kRaisedNumber * tokens::size::dayCircle / 2.0;
        painter.drawText(circle.translated(0, -lift), Qt::AlignCenter, number);
        const QRectF pill = VisitCountMarker::box(this, circle.center().x(), circle.bottom() - 1, count, fa);
        VisitCountMarker::paint(painter, this, pill, count, selected, fa);
    }
}

void JalaliCalendar::mousePressEvent(QMouseEvent *event)
{
    pressed_ = cellAt(event->position().toPoint());
    update();
    QWidget::mousePressEvent(event);
}

void JalaliCalendar::mouseReleaseEvent(QMouseEvent *event)
{
    const int cell = cellAt(event->position().toPoint());
    const bool tapped = cell >= 0 && cell == pressed_;
    pressed_ = -1;
    update();
    if (tapped) {
        keyboard_ = cells_.at(cell).date;
        const QDate day = cells_.at(cell).date;
        emit dayTapped(day, day);
    }
}

void JalaliCalendar::moveKeyboard(int days)
{
    keyboard_ = keyboard_.addDays(days);
    bool shown = false;
    for (const CalendarCell &cell : cells_)
        shown = shown || (cell.date == keyboard_ && (cell.inMonth || format_ != CalendarFormat::month));
    if (!shown) {
        const QDate keep = keyboard_;
        emit stepped(keep);
        keyboard_ = keep;
    }
    update();
    if (QAccessible::isActive()) {
        for (int i = 0; i < cells_.size(); ++i)
            if (cells_.at(i).date == keyboard_) {
                QAccessibleInterface *me = QAccessible::queryAccessibleInterface(this);
                QAccessibleInterface *day = me ? me->child(me->childCount() - int(cells_.size()) + i) : nullptr;
                if (day) {
                    QAccessibleEvent focus(day, QAccessible::Focus);
                    QAccessible::updateAccessibility(&focus);
                }
            }
    }
}

void JalaliCalendar::keyPressEvent(QKeyEvent *event)
{
    const int forward = layoutDirection() == Qt::RightToLeft ? -1 : 1;
    switch (event->key()) {
    case Qt::Key_Left: moveKeyboard(-forward); return;
    case Qt::Key_Right: moveKeyboard(forward); return;
    case Qt::Key_Up: moveKeyboard(-7); return;
    case Qt::Key_Down: moveKeyboard(7); return;
    case Qt::Key_PageUp: step(-1); return;
    case Qt::Key_PageDown: step(1); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: emit dayTapped(keyboard_, keyboard_); return;
    default: QWidget::keyPressEvent(event);
    }
}

void JalaliCalendar::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    bool shown = false;
    for (const CalendarCell &cell : cells_)
        shown = shown || cell.date == keyboard_;
    if (!shown)
        keyboard_ = selected_.isValid() ? selected_ : focused_;
    update();
}

void JalaliCalendar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange
        || event->type() == QEvent::LocaleChange)
        retranslate();
}

} // namespace orvik
