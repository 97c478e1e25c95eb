#include "presentation/features/calendar/pages/calendar_page.h"

#include "core/async/fire_and_forget.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/digits.h"
#include "domain/entities/visit_status.h"
#include "l10n/app_localizations.h"
#include "l10n/areas/kit_texts.h"
#include "l10n/areas/schedule_texts.h"
#include "domain/use_cases/schedule/appointment_conflict.h"
#include "presentation/features/calendar/rules/booking_rules.h"
#include "presentation/features/calendar/widgets/booking_dialogs.h"
#include "presentation/features/calendar/widgets/jalali_calendar.h"
#include "presentation/features/calendar/widgets/operatory_day_grid.h"
#include "presentation/shared/chrome/navigation_shell.h"
#include "presentation/shared/kit/app_error_message.h"
#include "presentation/shared/kit/app_notice.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/id_list_model.h"
#include "presentation/shared/kit/readable_colour.h"
#include "presentation/shared/kit/state_controls.h"
#include "presentation/shared/kit/visit_status_visuals.h"
#include "presentation/shared/theme/adaptive_layouts.h"
#include "presentation/shared/theme/theme.h"

#include <QHBoxLayout>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace orvik {

std::function<QDateTime()> CalendarPage::clock = [] { return QDateTime::currentDateTime(); };

bool CalendarViewState::operator==(const CalendarViewState &o) const
{
    const auto sameProviders = [](const QList<Provider> &a, const QList<Provider> &b) {
        if (a.size() != b.size())
            return false;
        for (int i = 0; i < a.size(); ++i)
            if (a.at(i).id != b.at(i).id || a.at(i).name != b.at(i).name || a.at(i).colorValue != b.at(i).colorValue)
                return false;
        return true;
    };
    return format == o.format && focused == o.focused && selected == o.selected && grid == o.grid
        && sameProviders(providers, o.providers) && filter == o.filter && countsRange == o.countsRange
        && counts == o.counts;
}

// --- the day's list ---

struct AppointmentRow {
    QString id;
    QString times; // start above end
    QString title;
    QString chair;
    QString status;
    QColor statusColour;
    Appointment appointment;
};

class AppointmentRowModel : public IdListModel<AppointmentRow> {
public:
    using IdListModel::IdListModel;
    enum Role { times = Qt::UserRole + 1, chair, status };
    QVariant data(const QModelIndex &index, int role) const override
    {
        const AppointmentRow *row = rowAt(index);
        if (!row)
            return {};
        switch (role) {
        case Qt::DisplayRole: return row->title;
        case Qt::AccessibleTextRole: return row->title + QStringLiteral(", ") + row->times + QStringLiteral(", ")
                + row->chair + QStringLiteral(", ") + row->status;
        case times: return row->times;
        case chair: return row->chair;
        case status: return row->status;
        default: return {};
        }
    }
    QString idOf(const AppointmentRow &row) const override { return row.id; }
    QList<int> changedRoles(const AppointmentRow &a, const AppointmentRow &b) const override
    {
        QList<int> roles;
        if (a.title != b.title)
            roles << Qt::DisplayRole << Qt::AccessibleTextRole;
        if (a.times != b.times)
            roles << times;
        if (a.chair != b.chair)
            roles << chair;
        if (a.status != b.status || a.statusColour != b.statusColour)
            roles << status;
        return roles;
    }
};

namespace {

// A card per visit: the times in a tinted box, the name over the chair, the status chip at the end.
class AppointmentRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return QSize(option.rect.width(), tokens::size::rowHeightTall + tokens::space::md);
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const auto *model = static_cast<const AppointmentRowModel *>(index.model());
        const AppointmentRow *row = model->rowAt(index);
        const QWidget *view = option.widget;
        if (!row || !view)
            return;
        const RudodazaColors &c = Theme::mc(view);
        const RudodazaText &t = Theme::mt(view);
        const bool rtl = option.direction == Qt::RightToLeft;
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRectF card = QRectF(option.rect).adjusted(0, 0, 0, -tokens::space::md);
        QPainterPath shape;
        shape.addRoundedRect(card, tokens::radius::lg, tokens::radius::lg);
        p->fillPath(shape, (option.state & QStyle::State_MouseOver) ? c.hover : c.surface);
        p->setPen(QPen(c.hairline, tokens::size::hairline));
        p->drawPath(shape);
        if (option.state & QStyle::State_HasFocus) {
            p->setPen(QPen(c.brandDeep, tokens::stroke::ring));
            p->drawPath(shape);
        }
        const double inset = tokens::space::md;
        const double boxWidth = tokens::size::thumbnail;
        const QRectF box(rtl ? card.right() - inset - boxWidth : card.left() + inset,
                         card.center().y() - boxWidth / 2 + tokens::space::xxs, boxWidth,
                         boxWidth - tokens::space::xs);
        QPainterPath tint;
        tint.addRoundedRect(box, tokens::radius::md, tokens::radius::md);
        p->fillPath(tint, c.brandTint);
        p->setPen(c.brandOnTint);
        p->setFont(Theme::font(view, t.meta));
        p->drawText(box, Qt::AlignCenter, row->times);

        // the status chip at the end
        const QFont chipFont = Theme::font(view, t.chip, row->status);
        const double chipWidth = QFontMetricsF(chipFont).horizontalAdvance(row->status) + 2 * tokens::space::xs;
        const double chipHeight = tokens::size::chip - tokens::space::xs;
        const QRectF chip(rtl ? card.left() + inset : card.right() - inset - chipWidth,
                          card.center().y() - chipHeight / 2, chipWidth, chipHeight);
        QPainterPath pill;
        pill.addRoundedRect(chip, tokens::radius::pill(chipHeight), tokens::radius::pill(chipHeight));
        QColor wash = row->statusColour;
        wash.setAlphaF(0.14f);
        p->fillPath(pill, compositeOver(wash, c.surface));
        p->setPen(readableOn(row->statusColour, compositeOver(wash, c.surface), 0));
        p->setFont(chipFont);
        p->drawText(chip, Qt::AlignCenter, row->status);

        const double textStart = box.width() + inset + tokens::space::md;
        const QRectF text = card.adjusted(rtl ? chip.width() + 2 * inset : textStart, inset,
                                          rtl ? -textStart : -(chip.width() + 2 * inset), -inset);
        const Qt::Alignment start = rtl ? Qt::AlignRight : Qt::AlignLeft;
        const QFont titleFont = Theme::font(view, t.bodyStrong, row->title);
        p->setFont(titleFont);
        p->setPen(c.ink);
        const QRectF titleBox(text.left(), text.top(), text.width(), text.height() / 2);
        p->drawText(titleBox, int(start | Qt::AlignBottom),
                    QFontMetricsF(titleFont).elidedText(row->title, Qt::ElideRight, titleBox.width()));
        const MaterialIcon place{QStringLiteral("place")};
        const QRectF chairBox(text.left(), text.center().y() + tokens::space::micro, text.width(), text.height() / 2);
        const QRectF iconBox(rtl ? chairBox.right() - tokens::size::iconXxs : chairBox.left(), chairBox.top(),
                             tokens::size::iconXxs, tokens::size::iconXxs + tokens::space::micro);
        p->setFont(place.font(tokens::size::iconXxs));
        p->setPen(c.brand);
        p->drawText(iconBox, Qt::AlignCenter, place.glyph());
        const QFont chairFont = Theme::font(view, t.meta, row->chair);
        p->setFont(chairFont);
        const QRectF chairText = chairBox.adjusted(rtl ? 0 : tokens::size::iconXxs + tokens::space::xxs, 0,
                                                   rtl ? -(tokens::size::iconXxs + tokens::space::xxs) : 0, 0);
        p->drawText(chairText, int(start | Qt::AlignTop),
                    QFontMetricsF(chairFont).elidedText(row->chair, Qt::ElideRight, chairText.width()));
        p->restore();
    }
};

// The floating Book button: the frame shows its floating action whenever it rebuilds, but this one stands
// only for a member who may book, on a wide window.
class BookButton : public PrimaryButton {
public:
    BookButton(std::function<bool()> allowed, QWidget *parent)
        : PrimaryButton(QString(), parent, MaterialIcon{QStringLiteral("add")}), allowed_(std::move(allowed))
    {
    }
    void setVisible(bool visible) override { PrimaryButton::setVisible(visible && allowed_ && allowed_()); }

private:
    std::function<bool()> allowed_;
};

QString hhmm(const QTime &t, bool persian)
{
    return localDigits(t.toString(QStringLiteral("HH:mm")), persian);
}

} // namespace

// --- the page ---

CalendarPage::CalendarPage(CalendarPageActions actions, QWidget *parent) : QWidget(parent), actions_(std::move(actions))
{
    setObjectName(QStringLiteral("CalendarPage"));
    created_ = clock();
    view_.focused = created_;
    view_.selected = created_;
    bloc_ = new CalendarBloc(actions_.watchDay, created_, this);
    connect(bloc_, &CalendarBloc::stateChanged, this, [this] { render(); });
    build();
    persian_ = persian();
    retranslate();
    bloc_->loadAppointmentsForDate(created_);
    watchVisibleCounts();
    if (actions_.onRightsChanged) {
        QPointer<CalendarPage> self(this);
        actions_.onRightsChanged(this, [self] {
            if (self)
                self->render();
        });
    }
    fireAndForget(loadProviders(QPointer<CalendarPage>(this)), QStringLiteral("Calendar"),
                  QStringLiteral("providers"));
}

CalendarPage::~CalendarPage()
{
    counts_.cancel();
    bloc_->close();
}

bool CalendarPage::persian() const
{
    const auto texts = ScheduleTexts::of(this);
    return texts && isPersian(*texts);
}

void CalendarPage::build()
{
    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("calendarBody"));

    pane_ = new QWidget(body);
    pane_->setObjectName(QStringLiteral("calendarPane"));
    pane_->setAutoFillBackground(true);
    auto *paneColumn = new QVBoxLayout(pane_);
    paneColumn->setContentsMargins(tokens::space::xs, tokens::space::xs, tokens::space::xs, tokens::space::xs);
    calendar_ = new JalaliCalendar(CalendarSystem::jalali(), pane_);
    paneColumn->addWidget(calendar_);
    paneColumn->addStretch();

    auto *day = new QWidget(body);
    day->setObjectName(QStringLiteral("calendarDay"));
    day->setAutoFillBackground(true);
    auto *dayColumn = new QVBoxLayout(day);
    dayColumn->setContentsMargins(0, 0, 0, 0);
    stack_ = new QStackedWidget(day);
    dayColumn->addWidget(stack_);

    loading_ = new QWidget(stack_);
    auto *spin = new QVBoxLayout(loading_);
    spin->addWidget(new SpinnerView(tokens::size::spinnerPage, tokens::stroke::spinnerPage, &RudodazaColors::brand,
                                    loading_),
                    0, Qt::AlignCenter);
    stack_->addWidget(loading_);
    errorHost_ = new QWidget(stack_);
    errorHost_->setLayout(new QVBoxLayout);
    stack_->addWidget(errorHost_);
    empty_ = new QWidget(stack_);
    empty_->setLayout(new QVBoxLayout);
    stack_->addWidget(empty_);

    list_ = new QListView(stack_);
    list_->setObjectName(QStringLiteral("calendarList"));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setSpacing(0);
    list_->setMouseTracking(true);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setContentsMargins(tokens::space::lg, tokens::space::xxl, tokens::space::lg, tokens::size::floatingClearance);
    list_->viewport()->setAutoFillBackground(false);
    model_ = new AppointmentRowModel(list_);
    list_->setModel(model_);
    list_->setItemDelegate(new AppointmentRowDelegate(list_));
    const auto openRow = [this](const QModelIndex &index) {
        if (const AppointmentRow *row = model_->rowAt(index))
            fireAndForget(openForm(AppointmentFormRequest{.existing = row->appointment}), QStringLiteral("Calendar"),
                          QStringLiteral("open visit"));
    };
    connect(list_, &QListView::clicked, this, openRow);
    connect(list_, &QListView::activated, this, openRow);
    stack_->addWidget(list_);

    gridHost_ = new QWidget(stack_);
    auto *gridColumn = new QVBoxLayout(gridHost_);
    gridColumn->setContentsMargins(0, 0, 0, 0);
    gridColumn->setSpacing(0);
    filterBar_ = new QWidget(gridHost_);
    filterBar_->setObjectName(QStringLiteral("calendarFilterBar"));
    filterBar_->setFixedHeight(tokens::size::rowHeight);
    auto *chips = new QHBoxLayout(filterBar_);
    chips->setContentsMargins(tokens::space::md, 0, tokens::space::md, 0);
    chips->setSpacing(tokens::space::xs);
    gridColumn->addWidget(filterBar_);
    grid_ = new OperatoryDayGrid(gridHost_);
    gridColumn->addWidget(grid_, 1);
    stack_->addWidget(gridHost_);

    auto *layout = new SupportingPaneLayout(body, day, pane_, true, tokens::space::xs);
    Q_UNUSED(layout);

    QPointer<CalendarPage> self(this);
    wireCalendar();

    // the view toggle: a board to reach the day grid, a checklist to go back to the list
    toGrid_ = new AsyncIconButton(MaterialIcon{QStringLiteral("view_week")}, [self]() -> QCoro::Task<> {
        if (self)
            self->setGrid(true);
        co_return;
    });
    toGrid_->setObjectName(QStringLiteral("calendar:dayGrid"));
    toList_ = new AsyncIconButton(MaterialIcon{QStringLiteral("checklist")}, [self]() -> QCoro::Task<> {
        if (self)
            self->setGrid(false);
        co_return;
    });
    toList_->setObjectName(QStringLiteral("calendar:list"));
    book_ = new BookButton(
        [self] {
            return self && self->actions_.canSchedule && self->actions_.canSchedule() && RudodazaScaffold::isWide(self);
        },
        nullptr);
    book_->setObjectName(QStringLiteral("calendar:book"));
    connect(book_, &QPushButton::clicked, this, [this] { book(); });

    RudodazaScaffold::Args args;
    args.body = body;
    args.location = QStringLiteral("/schedule");
    args.titleFor = [](const AppLocalizations &texts) { return texts.calendarTitle(); };
    args.actions << toGrid_ << toList_;
    args.floatingAction = book_;
    args.onBook = [self] {
        if (self)
            self->book();
    };
    scaffold_ = new RudodazaScaffold(std::move(args), this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scaffold_);

    Theme::follow(this, [this, day] {
        const RudodazaColors &c = Theme::mc(this);
        QPalette pal = pane_->palette();
        pal.setColor(QPalette::Window, c.surface);
        pane_->setPalette(pal);
        QColor sunken = c.surfaceSunken;
        sunken.setAlphaF(0.3f);
        QPalette dayPal = day->palette();
        dayPal.setColor(QPalette::Window, compositeOver(sunken, c.canvas));
        day->setPalette(dayPal);
    });
}

QAbstractButton *CalendarPage::viewToggle() const
{
    return view_.grid ? toList_ : toGrid_;
}

QList<QAbstractButton *> CalendarPage::filterChips() const
{
    QList<QAbstractButton *> chips;
    for (int i = 0; i < filterBar_->layout()->count(); ++i)
        if (auto *chip = qobject_cast<QAbstractButton *>(filterBar_->layout()->itemAt(i)->widget()))
            chips << chip;
    return chips;
}

void CalendarPage::setView(CalendarViewState next)
{
    if (next == view_)
        return;
    view_ = std::move(next);
    render();
    emit viewChanged();
}

int CalendarPage::visitCountFor(const QDate &day) const
{
    return view_.counts.value(day.startOfDay(), 0);
}

QList<Appointment> CalendarPage::applyFilter(const QList<Appointment> &list) const
{
    if (!view_.filter)
        return list;
    QList<Appointment> shown;
    for (const Appointment &a : list)
        if (a.providerId == view_.filter)
            shown << a;
    return shown;
}

void CalendarPage::selectDay(const QDate &day)
{
    if (day == view_.selected.date())
        return;
    CalendarViewState next = view_;
    next.selected = day.startOfDay();
    next.focused = day.startOfDay();
    setView(next);
    watchVisibleCounts();
    bloc_->loadAppointmentsForDate(view_.selected);
}

void CalendarPage::setFormat(CalendarFormat format)
{
    if (persian_ && format == CalendarFormat::twoWeeks)
        format = CalendarFormat::week;
    if (format == view_.format)
        return;
    CalendarViewState next = view_;
    next.format = format;
    setView(next);
    watchVisibleCounts();
}

void CalendarPage::setGrid(bool grid)
{
    CalendarViewState next = view_;
    next.grid = grid;
    setView(next);
}

void CalendarPage::setFilter(const std::optional<QString> &providerId)
{
    CalendarViewState next = view_;
    next.filter = providerId;
    setView(next);
}

void CalendarPage::watchVisibleCounts()
{
    if (!actions_.watchVisitCounts)
        return;
    const DayRange range = scheduleMarkerRange(view_.focused, view_.format, persian_);
    if (view_.countsRange == range)
        return;
    CalendarViewState next = view_;
    next.countsRange = range;
    setView(next);
    counts_.cancel();
    QPointer<CalendarPage> self(this);
    counts_ = actions_.watchVisitCounts(range.start, range.end)
                  .listen(
                      [self, range](const QMap<QDateTime, int> &counts) {
                          if (!self || self->view_.countsRange != range)
                              return;
                          CalendarViewState n = self->view_;
                          n.counts = counts;
                          self->setView(n);
                      },
                      [](std::exception_ptr) {}); // the counts stay as they were
}

QCoro::Task<> CalendarPage::loadProviders(QPointer<CalendarPage> self)
{
    if (!self || !self->actions_.activeProviders)
        co_return;
    QList<Provider> providers;
    try {
        auto reading = self->actions_.activeProviders();
        providers = co_await std::move(reading);
    } catch (...) {
        co_return; // no providers: no filter bar, no default filter
    }
    if (!self)
        co_return;
    CalendarViewState next = self->view_;
    next.providers = providers;
    const std::optional<QString> fallback =
        self->actions_.defaultProviderId ? self->actions_.defaultProviderId() : std::nullopt;
    if (!next.filter && fallback)
        for (const Provider &p : providers)
            if (p.id == *fallback)
                next.filter = fallback;
    self->setView(next);
    self->renderFilter();
}

void CalendarPage::book()
{
    fireAndForget(openForm(AppointmentFormRequest{}), QStringLiteral("Calendar"), QStringLiteral("book"));
}

QCoro::Task<> CalendarPage::openForm(AppointmentFormRequest request)
{
    if (!request.initialDate)
        request.initialDate = view_.selected;
    if (!actions_.openForm)
        co_return;
    QPointer<CalendarPage> self(this);
    auto opening = actions_.openForm(this, std::move(request));
    const bool saved = co_await std::move(opening);
    if (saved && self)
        self->bloc_->loadAppointmentsForDate(self->view_.selected);
}

QCoro::Task<> CalendarPage::changeStatus(Appointment appointment, QString status, QDateTime day)
{
    QPointer<CalendarPage> self(this);
    try {
        auto writing = actions_.setVisitStatus(appointment.id, status);
        co_await std::move(writing);
    } catch (...) {
        if (self)
            showAppError(self, std::current_exception());
        co_return;
    }
    if (self)
        self->bloc_->loadAppointmentsForDate(day);
}

QCoro::Task<> CalendarPage::moveAppointment(CalendarState loaded, Appointment appointment, QDateTime start,
                                            QDateTime end)
{
    const auto texts = ScheduleTexts::of(this);
    if (!texts)
        co_return;
    QPointer<CalendarPage> self(this);
    // the write goes on when the page is left meanwhile
    const auto read = actions_.storedAppointment;
    const auto save = actions_.saveAppointment;
    // a resize keeps the start and asks nothing about the past
    if (start != appointment.startTime && BookingRules::isInPast(start, clock())) {
        auto asking = confirmPastBooking(this, start);
        const bool go = co_await std::move(asking);
        if (!go || !self)
            co_return;
    }
    ProposedBooking proposed{start, end, appointment.id, appointment.operatoryId, appointment.providerId, std::nullopt};
    if (const std::optional<AppointmentClash> clash =
            AppointmentConflict::firstClash(loaded.appointments, proposed, clock())) {
        QString resource = clash->appointment.operatoryId;
        if (clash->byProvider) {
            resource.clear();
            for (const Provider &p : view_.providers)
                if (clash->appointment.providerId == p.id)
                    resource = p.name;
        }
        auto asking =
            BookingQuestionDialog::ask(this, texts->bookingDoubleTitle(), {texts->bookingDoubleBooked(resource, clashPerson(*clash))});
        const bool go = co_await std::move(asking);
        if (!go || !self)
            co_return;
    }
    if (!actions_.canSchedule || !actions_.canSchedule() || !read || !save) {
        showAppNotice(this, texts->formReadOnly());
        co_return;
    }
    try {
        // what changed since the grid was drawn (a status, a confirmation, a check-in) is kept
        auto reading = read(appointment);
        std::optional<Appointment> stored = co_await std::move(reading);
        if (!stored)
            co_return; // deleted meanwhile: nothing is written back
        stored->startTime = start;
        stored->endTime = end;
        auto saving = save(*stored);
        co_await std::move(saving);
    } catch (...) {
        if (self)
            showAppError(self, std::current_exception());
        co_return;
    }
    if (!self)
        co_return;
    showAppNotice(self, texts->calendarMoved());
    self->bloc_->loadAppointmentsForDate(*loaded.date);
}

void CalendarPage::wireCalendar()
{
    QPointer<CalendarPage> self(this);
    connect(calendar_, &JalaliCalendar::dayTapped, this, [this](const QDate &d) { selectDay(d); });
    connect(calendar_, &JalaliCalendar::stepped, this, [this](const QDate &focused) {
        CalendarViewState next = view_;
        next.focused = focused.startOfDay();
        setView(next);
        watchVisibleCounts();
    });
    connect(calendar_, &JalaliCalendar::formatToggled, this, [this](CalendarFormat f) { setFormat(f); });
    calendar_->setVisitCounts([self](const QDate &d) { return self ? self->visitCountFor(d) : 0; });
}

void CalendarPage::renderCalendar()
{
    const CalendarSystem system = persian_ ? CalendarSystem::jalali() : CalendarSystem::gregorianFromSunday();
    if (!(calendar_->property("system").toInt() == int(system.system) + 1)) {
        // the calendar follows the language: a new one for the other system
        auto *old = calendar_;
        calendar_ = new JalaliCalendar(system, pane_);
        calendar_->setProperty("system", int(system.system) + 1);
        static_cast<QVBoxLayout *>(pane_->layout())->replaceWidget(old, calendar_);
        old->hide();
        old->deleteLater();
        wireCalendar();
    }
    calendar_->setToday(clock().date());
    calendar_->setFormat(view_.format);
    calendar_->setFocusedDate(view_.focused.date());
    calendar_->setSelectedDate(view_.selected.date());
    calendar_->update();
}

void CalendarPage::renderFilter()
{
    const auto texts = ScheduleTexts::of(this);
    auto *row = static_cast<QHBoxLayout *>(filterBar_->layout());
    while (QLayoutItem *item = row->takeAt(0)) {
        // a chip may be the one whose click rebuilt the row
        if (QWidget *old = item->widget()) {
            old->hide();
            old->setObjectName(QString());
            old->deleteLater();
        }
        delete item;
    }
    filterBar_->setVisible(!view_.providers.isEmpty());
    if (!texts || view_.providers.isEmpty())
        return;
    const auto chip = [this, row](const QString &name, const QString &label, std::optional<QString> id,
                                  std::optional<std::uint32_t> colour) {
        const bool selected = view_.filter == id;
        QPushButton *button = nullptr;
        if (selected) {
            auto *chosen = new PrimaryButton(label, filterBar_);
            chosen->setTone(PrimaryButton::Tone::tonal);
            button = chosen;
        } else {
            button = new TextButton(label, filterBar_);
        }
        button->setObjectName(name);
        button->setCheckable(true);
        button->setChecked(selected);
        if (colour) {
            QPixmap mark(tokens::size::iconXs, tokens::size::iconXs);
            mark.fill(Qt::transparent);
            QPainter p(&mark);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor::fromRgba(*colour));
            p.drawEllipse(QRectF(0, 0, tokens::size::iconXs, tokens::size::iconXs));
            button->setIcon(QIcon(mark));
        }
        connect(button, &QPushButton::clicked, this, [this, id] {
            setFilter(id);
            renderFilter();
        });
        row->addWidget(button);
    };
    chip(QStringLiteral("filter:all"), texts->calendarAll(), std::nullopt, std::nullopt);
    for (const Provider &p : view_.providers)
        chip(QStringLiteral("filter:") + p.id, p.name, p.id, p.colorValue);
    row->addStretch();
}

void CalendarPage::render()
{
    const auto texts = ScheduleTexts::of(this);
    const auto kit = KitTexts::of(this);
    if (!texts || !kit)
        return;
    renderCalendar();
    const bool canSchedule = actions_.canSchedule && actions_.canSchedule();
    book_->setVisible(canSchedule && RudodazaScaffold::isWide(this));
    toGrid_->setVisible(!view_.grid);
    toList_->setVisible(view_.grid);
    toGrid_->setToolTip(texts->calendarDayGrid().toHtmlEscaped());
    toGrid_->setAccessibleName(texts->calendarDayGrid());
    toList_->setToolTip(texts->calendarList().toHtmlEscaped());
    toList_->setAccessibleName(texts->calendarList());

    const CalendarState &state = bloc_->state();
    switch (state.kind) {
    case CalendarState::Kind::initial: stack_->setCurrentWidget(loading_); return;
    case CalendarState::Kind::loading: stack_->setCurrentWidget(loading_); return;
    case CalendarState::Kind::error: {
        QLayout *host = errorHost_->layout();
        while (QLayoutItem *item = host->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        const std::optional<QDateTime> day = state.date;
        QPointer<CalendarPage> self(this);
        EmptyState::Args args;
        args.icon = MaterialIcon{QStringLiteral("error_outline")};
        args.title = texts->calendarDayFailed();
        if (classifyError(state.error) != AppErrorKind::unknown)
            args.message = appErrorMessage(*kit, state.error);
        args.actionLabel = texts->calendarRetry();
        args.actionIcon = MaterialIcon{QStringLiteral("refresh")};
        args.onAction = [self, day] {
            if (self)
                self->bloc_->loadAppointmentsForDate(day.value_or(self->view_.selected));
        };
        auto *view = new EmptyState(args, errorHost_);
        view->setObjectName(QStringLiteral("calendarError"));
        host->addWidget(view);
        stack_->setCurrentWidget(errorHost_);
        return;
    }
    case CalendarState::Kind::loaded: break;
    }
    if (view_.grid) {
        DayGridCallbacks cb;
        QPointer<CalendarPage> self(this);
        cb.onOpen = [self](const Appointment &a) {
            if (self)
                fireAndForget(self->openForm(AppointmentFormRequest{.existing = a}), QStringLiteral("Calendar"),
                              QStringLiteral("open visit"));
        };
        if (canSchedule) {
            cb.onEmptySlotTap = [self](const QDateTime &start, const QString &chair) {
                if (self)
                    fireAndForget(self->openForm(AppointmentFormRequest{.initialDate = start, .operatory = chair}),
                                  QStringLiteral("Calendar"), QStringLiteral("book slot"));
            };
            const QDateTime day = *state.date;
            cb.onStatusChange = [self, day](const Appointment &a, const QString &status) {
                if (self)
                    fireAndForget(self->changeStatus(a, status, day), QStringLiteral("Calendar"),
                                  QStringLiteral("status"));
            };
            cb.onMove = [self, state](const Appointment &a, const QDateTime &start, const QDateTime &end) {
                if (self)
                    fireAndForget(self->moveAppointment(state, a, start, end), QStringLiteral("Calendar"),
                                  QStringLiteral("move"));
            };
        }
        QMap<QString, Provider> byId;
        for (const Provider &p : view_.providers)
            byId.insert(p.id, p);
        grid_->setCallbacks(cb);
        grid_->setDay(state.date->date(), applyFilter(state.appointments), byId,
                      actions_.clinic ? actions_.clinic() : DayGridClinic{});
        renderFilter();
        stack_->setCurrentWidget(gridHost_);
        return;
    }
    if (state.appointments.isEmpty()) {
        QLayout *host = empty_->layout();
        while (QLayoutItem *item = host->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        QPointer<CalendarPage> self(this);
        EmptyState::Args args;
        args.icon = MaterialIcon{QStringLiteral("event_available")};
        args.title = texts->calendarNoAppointments();
        args.message = texts->calendarDayOpen();
        if (canSchedule) {
            args.actionLabel = texts->calendarBookAppointment();
            args.onAction = [self] {
                if (self)
                    self->book();
            };
        }
        auto *view = new EmptyState(args, empty_);
        view->setObjectName(QStringLiteral("calendarEmpty"));
        host->addWidget(view);
        stack_->setCurrentWidget(empty_);
        return;
    }
    const bool fa = persian_;
    QList<AppointmentRow> rows;
    for (const Appointment &a : state.appointments) {
        AppointmentRow row;
        row.id = a.id;
        row.times = hhmm(a.startTime.time(), fa) + QLatin1Char('\n') + hhmm(a.endTime.time(), fa);
        row.title = appointmentPatientName(a, texts->calendarUnknownPatient());
        row.chair = a.operatoryId;
        row.status = VisitStatusVisuals::label(*kit, a.visitStatus);
        row.statusColour = VisitStatusVisuals::color(this, a.visitStatus);
        row.appointment = a;
        rows << row;
    }
    model_->setRows(rows);
    stack_->setCurrentWidget(list_);
}

void CalendarPage::retranslate()
{
    const auto texts = ScheduleTexts::of(this);
    if (!texts)
        return;
    book_->setText(texts->calendarBook());
    render();
}

void CalendarPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        const bool fa = persian();
        if (fa != persian_) {
            persian_ = fa;
            if (persian_ && view_.format == CalendarFormat::twoWeeks)
                view_.format = CalendarFormat::week;
            watchVisibleCounts();
        }
        retranslate();
    }
}

void CalendarPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool canSchedule = actions_.canSchedule && actions_.canSchedule();
    book_->setVisible(canSchedule && RudodazaScaffold::isWide(this));
}

} // namespace orvik
