#pragma once

#include "core/async/stream.h"
#include "data/documents/day_sheet_pdf.h"
#include "data/documents/pdf_export.h"
#include "presentation/features/today/bloc/today_page_state.h"
#include "presentation/features/today/rules/today_view_model.h"
#include "presentation/features/today/widgets/insurance_expiring_sheet.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <functional>

#include <qcorotask.h>

class QLabel;
class QScrollArea;
class QStackedLayout;

namespace orvik {

class AppLocalizations;
class AsyncIconButton;
class EmptyDayCard;
class RudodazaScaffold;
class SectionHeader;
class TodayFollowUpStrip;
class TodayPulseHeader;
class TodayTimeline;

// What the Today page reads and calls. Filled in src/app; tests give fakes.
struct TodayPageActions {
    TodayPageState::Watch watchToday;
    std::function<QCoro::Task<>(QString appointmentId, QString status)> setVisitStatus;
    // A board of the device's day read afresh (the day sheet).
    std::function<QCoro::Task<TodayBoard>()> freshBoard;
    std::function<QCoro::Task<QList<ExpiringCoverage>>(QDateTime day)> expiringCoverages;
    std::function<QCoro::Task<QString>(PdfExport::Builder builder, QString title)> presentPdf;
    std::function<Stream<int>()> accessRevision;
    TodayView::LocationCheck allowsLocation;
    std::function<bool()> canChangeVisitStatus;
    // Opens the appointment form (through the booking gate): true when one was saved.
    std::function<QCoro::Task<bool>(QWidget *context)> book;
    // Pushes a location on the page's router.
    std::function<void(QWidget *context, QString location)> push;
};

// "/today": the day's pulse, the follow-ups and the timeline of the day's visits. Every rule reads the
// server-corrected now the page state holds; a tick re-renders from the board in memory.
class TodayPage : public QWidget {
public:
    explicit TodayPage(TodayPageActions actions, QWidget *parent = nullptr);
    ~TodayPage() override;

    // Whether the member may change visits on the schedule; read anew at every call.
    static bool canChangeVisitStatus();
    // The device's own time (the roll-over test and the insurance sheet); replaceable.
    static std::function<QDateTime()> deviceClock;
    static pdf::Document daySheetDocument(const QString &regularFont, const TodayBoard &board, const QString &boldFont,
                                          bool rightToLeft, const AppLocalizations &texts);
    static DaySheetBoard daySheetBoard(const TodayBoard &board);

    TodayPageState &state() const { return *state_; }
    TodayPulseHeader *pulse() const { return pulse_; }
    TodayFollowUpStrip *followUps() const { return followUps_; }
    TodayTimeline *timeline() const { return timeline_; }
    EmptyDayCard *emptyDay() const { return emptyDay_; }
    AsyncIconButton *daySheetButton() const { return daySheet_; }
    AsyncIconButton *refreshButton() const { return refresh_; }
    QScrollArea *scroller() const { return scroll_; }
    bool loadingShown() const;
    int renders() const { return renders_; }

    QCoro::Task<> printDaySheet();
    QCoro::Task<> openInsuranceSheet();
    void chooseAlert(const TodayAlert &alert);

protected:
    void changeEvent(QEvent *event) override;

private:
    void build();
    void retranslate();
    void render();
    bool persian() const;
    int railWidth() const;
    QCoro::Task<> writeStatus(QString appointmentId, QString status);
    QCoro::Task<ExpiringCoverageRows> loadExpiring();

    TodayPageActions actions_;
    TodayPageState *state_ = nullptr;
    Subscription access_;
    RudodazaScaffold *frame_ = nullptr;
    AsyncIconButton *daySheet_ = nullptr;
    AsyncIconButton *refresh_ = nullptr;
    QStackedLayout *stack_ = nullptr;
    QScrollArea *scroll_ = nullptr;
    TodayPulseHeader *pulse_ = nullptr;
    TodayFollowUpStrip *followUps_ = nullptr;
    SectionHeader *appointmentsHeader_ = nullptr;
    QLabel *appointmentsTitle_ = nullptr;
    TodayTimeline *timeline_ = nullptr;
    EmptyDayCard *emptyDay_ = nullptr;
    int renders_ = 0;
};

} // namespace orvik
