#include "presentation/features/today/today_page.h"

#include "core/async/fire_and_forget.h"
#include "core/logging/app_logger.h"
#include "core/theme/theme_tokens.h"
#include "data/documents/pdf/pdf_fonts.h"
#include "data/sync/sync_clock.h"
#include "domain/access/permissions.h"
#include "l10n/app_localizations.h"
#include "presentation/shared/actions/quick_actions.h"
#include "presentation/shared/chrome/navigation_shell.h"
#include "presentation/shared/kit/app_notice.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/visit_status_visuals.h"
#include "presentation/shared/theme/adaptive_layouts.h"
#include "presentation/shared/theme/theme.h"
#include "presentation/features/today/widgets/today_sections.h"
#include "presentation/features/today/widgets/today_timeline.h"

#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace orvik {

namespace {

const QString kTodayLog = QStringLiteral("Today");

} // namespace

std::function<QDateTime()> TodayPage::deviceClock = [] { return QDateTime::currentDateTime(); };

bool TodayPage::canChangeVisitStatus()
{
    return Permissions::can(Capability::schedulingWrite);
}

TodayPage::TodayPage(TodayPageActions actions, QWidget *parent) : QWidget(parent), actions_(std::move(actions))
{
    setObjectName(QStringLiteral("TodayPage"));
    state_ = new TodayPageState(actions_.watchToday, [] { return TodayPage::deviceClock(); },
                                [] { return SyncClock::now(); }, this);
    connect(state_, &TodayPageState::changed, this, [this] { render(); });
    build();
    retranslate();
    if (actions_.accessRevision)
        access_ = actions_.accessRevision().listen([this](const int &) { render(); });
    state_->start();
}

TodayPage::~TodayPage() = default;

bool TodayPage::persian() const
{
    const auto texts = TodayTexts::of(this);
    return texts && isPersian(*texts);
}

int TodayPage::railWidth() const
{
    return qRound(todayRailWidth(Theme::textScale(this)));
}

void TodayPage::build()
{
    QPointer<TodayPage> self(this);
    daySheet_ = new AsyncIconButton(MaterialIcon{QStringLiteral("print")}, [self]() -> QCoro::Task<> {
        if (!self)
            co_return;
        auto printing = self->printDaySheet();
        co_await std::move(printing);
    });
    daySheet_->setObjectName(QStringLiteral("today:daySheet"));
    refresh_ = new AsyncIconButton(MaterialIcon{QStringLiteral("refresh")}, [self]() -> QCoro::Task<> {
        if (self)
            self->state_->refresh();
        co_return;
    });
    refresh_->setObjectName(QStringLiteral("today:refresh"));

    // under the page from the start, so that a board delivered at once finds the page's catalogue
    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("today:body"));
    stack_ = new QStackedLayout(body);
    auto *loading = new QWidget(body);
    loading->setObjectName(QStringLiteral("today:loading"));
    auto *loadingRow = new QHBoxLayout(loading);
    loadingRow->addWidget(new SpinnerView(tokens::size::spinnerPage, tokens::stroke::spinnerPage,
                                          &RudodazaColors::brand, loading),
                          0, Qt::AlignCenter);
    stack_->addWidget(loading);

    scroll_ = new QScrollArea(body);
    scroll_->setObjectName(QStringLiteral("today:scroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *canvas = new QWidget(scroll_);
    auto *column = new QWidget;
    auto *items = new QVBoxLayout(column);
    items->setContentsMargins(0, 0, 0, 0);
    items->setSpacing(tokens::space::lg);
    pulse_ = new TodayPulseHeader(column);
    items->addWidget(pulse_);
    followUps_ = new TodayFollowUpStrip([self](const TodayAlert &alert) {
        if (self)
            self->chooseAlert(alert);
    },
                                        column);
    items->addWidget(followUps_);
    appointmentsHeader_ =
        new SectionHeader({.icon = MaterialIcon{QStringLiteral("calendar_today")}, .compact = true}, column);
    appointmentsTitle_ = appointmentsHeader_->findChild<QLabel *>(QStringLiteral("sectionTitle"));
    items->addWidget(appointmentsHeader_);
    timeline_ = new TodayTimeline(
        {.openPatient =
             [self](const QString &patientId) {
                 if (self && self->actions_.push)
                     self->actions_.push(self, QStringLiteral("/patients/") + patientId);
             },
         .chooseStatus =
             [self](const QString &id, const QString &status) {
                 if (self)
                     fireAndForget(self->writeStatus(id, status), kTodayLog, QStringLiteral("visit status"));
             }},
        column);
    items->addWidget(timeline_);
    emptyDay_ = new EmptyDayCard(
        [self] {
            if (!self)
                return;
            BookGate::guard(self, [self] {
                if (self && self->actions_.book)
                    fireAndForget(
                        [](QPointer<TodayPage> page) -> QCoro::Task<> {
                            auto booking = page->actions_.book(page);
                            co_await std::move(booking);
                        }(self),
                        kTodayLog, QStringLiteral("book"));
            });
        },
        [self] {
            if (self && self->actions_.push)
                self->actions_.push(self, QStringLiteral("/waitlist"));
        },
        column);
    items->addWidget(emptyDay_);
    items->addStretch(1);
    new AdaptiveContainer(canvas, column, ContentWidth::kForms,
                          QMargins(tokens::space::lg, tokens::space::lg, tokens::space::lg, tokens::size::appBar));
    scroll_->setWidget(canvas);
    stack_->addWidget(scroll_);

    RudodazaScaffold::Args args;
    args.body = body;
    args.location = QStringLiteral("/today");
    args.titleFor = [](const AppLocalizations &texts) { return texts.todayTitle(); };
    args.actions << daySheet_ << refresh_;
    frame_ = new RudodazaScaffold(std::move(args), this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame_);
}

void TodayPage::retranslate()
{
    const auto texts = TodayTexts::of(this);
    const auto shared = WorklistTexts::of(this);
    if (!texts || !shared)
        return;
    daySheet_->setToolTip(texts->todayDaySheet().toHtmlEscaped());
    daySheet_->setAccessibleName(texts->todayDaySheet());
    refresh_->setToolTip(shared->worklistRefresh().toHtmlEscaped());
    refresh_->setAccessibleName(shared->worklistRefresh());
    if (appointmentsTitle_)
        appointmentsTitle_->setText(texts->todayAppointments());
    QString refusal;
    if (const auto refused = BookGate::refusal())
        if (const auto actionTexts = ActionsTexts::of(this))
            refusal = BookGate::message(*actionTexts, *refused);
    emptyDay_->retranslate(*texts, refusal);
    render();
}

void TodayPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    else if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        render(); // the status colours are the theme's
}

bool TodayPage::loadingShown() const
{
    return stack_->currentIndex() == 0;
}

void TodayPage::render()
{
    const auto texts = TodayTexts::of(this);
    const auto kit = KitTexts::of(this);
    if (!texts || !kit)
        return;
    ++renders_;
    const std::optional<TodayBoard> &board = state_->board();
    if (!board) {
        stack_->setCurrentIndex(0);
        return;
    }
    const bool fa = persian();
    const QDateTime now = state_->now();
    const QList<TodayAppointment> schedule = TodayView::schedule(*board);
    const DayPulse pulse = TodayView::pulse(*board, now);
    const TodayView::LocationCheck allows = actions_.allowsLocation ? actions_.allowsLocation : TodayView::defaultCheck();
    bool mayChange = false;
    try {
        mayChange = actions_.canChangeVisitStatus && actions_.canChangeVisitStatus();
    } catch (...) {
        mayChange = false;
    }
    pulse_->render(*texts, board->date, pulse, fa);
    followUps_->render(*texts, TodayView::alerts(*board, allows), TodayView::allClear(*board, allows), fa);
    timeline_->setVisible(!schedule.isEmpty());
    emptyDay_->setVisible(schedule.isEmpty());
    timeline_->render(*texts, *kit, *board, schedule, now, mayChange, fa, railWidth());
    stack_->setCurrentIndex(1);
}

void TodayPage::chooseAlert(const TodayAlert &alert)
{
    if (alert.opensSheet) {
        fireAndForget(openInsuranceSheet(), kTodayLog, QStringLiteral("insurance sheet"));
        return;
    }
    if (actions_.push)
        actions_.push(this, alert.route);
}

QCoro::Task<> TodayPage::writeStatus(QString appointmentId, QString status)
{
    QPointer<TodayPage> self(this);
    try {
        auto writing = actions_.setVisitStatus(appointmentId, status);
        co_await std::move(writing);
    } catch (...) {
        if (self)
            showAppError(self, std::current_exception());
    }
}

QCoro::Task<ExpiringCoverageRows> TodayPage::loadExpiring()
{
    const QDateTime day = deviceClock();
    ExpiringCoverageRows rows;
    try {
        auto listing = actions_.expiringCoverages(day);
        rows.rows = co_await std::move(listing);
    } catch (...) {
        AppLogger::error(kTodayLog, QStringLiteral("insurance expiring list failed"), std::current_exception());
        throw;
    }
    try {
        rows.familyComing = OperationsService::expiringFamilyMembersComing(rows.rows);
    } catch (...) {
        AppLogger::error(kTodayLog, QStringLiteral("family members coming failed"), std::current_exception());
        rows.familyComing.clear();
    }
    co_return rows;
}

QCoro::Task<> TodayPage::openInsuranceSheet()
{
    QPointer<TodayPage> self(this);
    auto showing = showInsuranceExpiringSheet(
        this,
        [self]() -> QCoro::Task<ExpiringCoverageRows> {
            if (!self)
                throw std::runtime_error("the page has gone");
            auto loading = self->loadExpiring();
            co_return co_await std::move(loading);
        },
        [self](const QString &patientId) {
            if (self && self->actions_.push)
                self->actions_.push(self, QStringLiteral("/patients/%1/insurance").arg(patientId));
        });
    co_await std::move(showing);
}

DaySheetBoard TodayPage::daySheetBoard(const TodayBoard &board)
{
    DaySheetBoard sheet;
    sheet.date = board.date;
    for (const TodayAppointment &visit : board.appointments)
        sheet.appointments.append(
            {visit.startTime, visit.patientName, visit.operatoryId, visit.providerName, visit.visitStatus});
    return sheet;
}

pdf::Document TodayPage::daySheetDocument(const QString &regularFont, const TodayBoard &board, const QString &boldFont,
                                          bool rightToLeft, const AppLocalizations &texts)
{
    const QStringList columns{texts.todaySheetStartTime(), texts.todaySheetPatient(), texts.todaySheetOperatory(),
                              texts.todaySheetProvider(), texts.todaySheetStatus()};
    return DaySheetPdf::buildDocument(
        regularFont, daySheetBoard(board), boldFont, texts.todayNoAppointments(), columns, rightToLeft,
        [&texts](const QString &status) { return VisitStatusVisuals::label(texts, status); }, texts.todayDaySheet());
}

QCoro::Task<> TodayPage::printDaySheet()
{
    QPointer<TodayPage> self(this);
    const std::shared_ptr<const AppLocalizations> texts = AppLocalizations::of(this);
    if (!texts)
        co_return;
    const bool rtl = isPersian(*texts);
    try {
        auto reading = actions_.freshBoard();
        const TodayBoard board = co_await std::move(reading);
        auto presenting = actions_.presentPdf(
            [texts, board, rtl]() -> QCoro::Task<pdf::Document> {
                const QString regular = PdfFonts::regular();
                const QString bold = PdfFonts::bold();
                co_return daySheetDocument(regular, board, bold, rtl, *texts);
            },
            QStringLiteral("day-sheet"));
        const QString written = co_await std::move(presenting);
        AppLogger::info(kTodayLog, QStringLiteral("day sheet written: ") + QFileInfo(written).fileName());
    } catch (...) {
        if (self)
            showAppError(self, std::current_exception());
    }
}

} // namespace orvik
