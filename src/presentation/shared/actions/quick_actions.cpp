#include "presentation/shared/actions/quick_actions.h"

#include "core/async/fire_and_forget.h"
#include "core/di/service_locator.h"
#include "core/errors/refusals.h"
#include "core/logging/app_logger.h"
#include "data/documents/payment_receipt_pdf.h"
#include "data/local/config/clinic_config.h"
#include "domain/access/access.h"
#include "domain/access/permissions.h"
#include "domain/repositories/appointment_repository.h"
#include "domain/repositories/claim_repository.h"
#include "domain/repositories/ledger_repository.h"
#include "domain/repositories/patient_repository.h"
#include "domain/use_cases/billing/payment_requests.h"
#include "domain/use_cases/billing/statement_totals.h"
#include "l10n/areas/actions_texts.h"
#include "presentation/shared/actions/action_dialogs.h"
#include "presentation/shared/kit/app_notice.h"

#include <QPointer>
#include <QUuid>

namespace orvik {

namespace {

const QString kQuickActionsTag = QStringLiteral("QuickActions");

bool isFa(const QWidget *context)
{
    return isPersian(*ActionsTexts::of(context));
}

QCoro::Task<QList<InsuranceClaim>> claimsOf(QString patientId)
{
    if (!sl().isRegistered<ClaimRepository>())
        co_return QList<InsuranceClaim>();
    try {
        auto read = sl().get<ClaimRepository>()->getClaimsForPatient(patientId);
        co_return co_await std::move(read);
    } catch (...) {
        co_return QList<InsuranceClaim>();
    }
}

QCoro::Task<> printReceipt(QPointer<QWidget> noticeArea, LedgerEntry payment, bool fa)
{
    bool failed = false;
    try {
        auto readPatient = sl().get<PatientRepository>()->getPatientById(payment.patientId);
        const std::optional<Patient> patient = co_await std::move(readPatient);
        auto readLedger = sl().get<LedgerRepository>()->getLedgerForPatient(payment.patientId);
        const QList<LedgerEntry> ledger = co_await std::move(readLedger);
        const QString name = patient ? patient->fullName() : QString();
        PaymentReceipt receipt =
            buildLedgerPaymentReceipt(payment, ClinicConfig::instance().documentClinicName(), ledger, name);
        auto generated = sl().get<PaymentReceiptPdf>()->generate(std::move(receipt), fa);
        co_await std::move(generated);
    } catch (const std::exception &e) {
        AppLogger::warning(kQuickActionsTag, QStringLiteral("receipt failed: ") + QString::fromUtf8(e.what()));
        failed = true;
    } catch (...) {
        failed = true;
    }
    if (failed && noticeArea)
        showAppNotice(noticeArea, ActionsTexts::of(noticeArea)->exportFailed());
}

// Runs the write; its failure is shown on the screen when the screen is still there. True when it was written.
QCoro::Task<bool> written(QPointer<QWidget> screen, std::function<QCoro::Task<>()> write)
{
    try {
        auto writing = write();
        co_await std::move(writing);
    } catch (...) {
        if (screen)
            showAppError(screen, std::current_exception());
        co_return false;
    }
    co_return true;
}

QCoro::Task<bool> writeVisitChange(QWidget *context, QString appointmentId, bool noShow)
{
    QPointer<QWidget> screen(context);
    const auto l10n = ActionsTexts::of(context);
    if (!Permissions::can(Capability::schedulingWrite)) {
        showAppNotice(context, l10n->scheduleChangeRefused());
        co_return false;
    }
    auto writing = written(screen, [appointmentId, noShow]() -> QCoro::Task<> {
        auto appointments = sl().get<AppointmentRepository>();
        auto write = noShow ? appointments->setVisitStatus(appointmentId, QStringLiteral("no_show"))
                            : appointments->setConfirmationStatus(appointmentId, QStringLiteral("confirmed"));
        co_await std::move(write);
    });
    if (!co_await std::move(writing))
        co_return false;
    if (!screen)
        co_return true;
    showAppNotice(screen, noShow ? l10n->markedNoShow() : l10n->appointmentConfirmed());
    co_return true;
}

void showDeleteFailure(QWidget *screen, std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const DoctorScopeRefused &) {
        showAppNotice(screen, ActionsTexts::of(screen)->viewOnlyOtherProviders());
    } catch (...) {
        showAppError(screen, error);
    }
}

QCoro::Task<> undoDelete(QPointer<QWidget> screen, RecordDelete::Operation restore, std::function<void()> onChanged)
{
    try {
        auto restoring = restore();
        co_await std::move(restoring);
    } catch (...) {
        if (screen)
            showDeleteFailure(screen, std::current_exception());
        co_return;
    }
    if (onChanged)
        onChanged();
}

} // namespace

std::optional<BookRefusal> BookGate::refusal()
{
    if (!Access::canSee(QStringLiteral("schedule.new")))
        return BookRefusal::notAllowed;
    return std::nullopt;
}

void BookGate::guard(QWidget *context, const std::function<void()> &operation)
{
    if (const auto refused = refusal()) {
        explain(context, *refused);
        return;
    }
    operation();
}

void BookGate::explain(QWidget *context, BookRefusal refusal)
{
    showAppNotice(context, message(*ActionsTexts::of(context), refusal));
}

QString BookGate::message(const ActionsTexts &l10n, BookRefusal)
{
    return l10n.bookRefusedNotAllowed();
}

QCoro::Task<bool> QuickActions::book(QWidget *context, QString patientId, std::optional<QDateTime> date,
                                     std::optional<QString> notes)
{
    if (const auto refused = BookGate::refusal()) {
        BookGate::explain(context, *refused);
        co_return false;
    }
    if (!sl().isRegistered<AppointmentFormLauncher>()) {
        AppLogger::warning(kQuickActionsTag, QStringLiteral("no appointment form to open"));
        co_return false;
    }
    try {
        AppointmentFormRequest request;
        request.initialDate = date;
        if (!patientId.isEmpty())
            request.patientId = patientId;
        request.notes = notes;
        auto form = sl().get<AppointmentFormLauncher>()->open(context, std::move(request));
        co_return co_await std::move(form);
    } catch (...) {
        AppLogger::warning(kQuickActionsTag, QStringLiteral("appointment form failed"));
        co_return false;
    }
}

QCoro::Task<bool> QuickActions::takePayment(QWidget *context, QString patientId)
{
    QPointer<QWidget> screen(context);
    double balance = 0;
    double awaiting = 0;
    try {
        auto readBalance = sl().get<LedgerRepository>()->getPatientBalance(patientId);
        balance = co_await std::move(readBalance);
        auto readClaims = claimsOf(patientId);
        const QList<InsuranceClaim> claims = co_await std::move(readClaims);
        awaiting = StatementTotals::awaitingInsuranceOf(claims, patientId);
    } catch (...) {
        // the dialog opens without a suggestion rather than not at all
        balance = 0;
        awaiting = 0;
    }
    if (!screen)
        co_return false;

    const StatementTotals totals(balance, awaiting);
    const std::optional<double> suggested = totals.due() > 0 ? std::optional<double>(totals.due()) : std::nullopt;
    auto asked = askPaymentAmount(screen, suggested, balance >= -0.005 ? awaiting : 0);
    const std::optional<double> amount = co_await std::move(asked);
    if (!amount)
        co_return false;

    LedgerEntry payment;
    payment.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    payment.patientId = patientId;
    payment.type = QStringLiteral("Payment");
    payment.amount = *amount;
    payment.date = QDateTime::currentDateTime();
    auto writing = written(screen, [payment]() -> QCoro::Task<> {
        auto write = sl().get<LedgerRepository>()->addLedgerEntry(payment);
        co_await std::move(write);
    });
    if (!co_await std::move(writing))
        co_return false;
    if (!screen)
        co_return true;

    // the notice belongs to the window and may outlive the screen; so does its receipt
    QPointer<QWidget> noticeArea(screen->window());
    const bool fa = isFa(screen);
    NoticeOptions options;
    options.durationMs = kPaymentRecordedNoticeMs;
    options.action = NoticeAction{ActionsTexts::of(screen)->printReceipt(), [noticeArea, payment, fa] {
                                      fireAndForget(printReceipt(noticeArea, payment, fa), kQuickActionsTag,
                                                    QStringLiteral("print receipt"));
                                  }};
    showAppNotice(screen, ActionsTexts::of(screen)->paymentRecorded(), options);
    co_return true;
}

QCoro::Task<bool> QuickActions::markNoShow(QWidget *context, QString appointmentId)
{
    auto change = writeVisitChange(context, appointmentId, true);
    co_return co_await std::move(change);
}

QCoro::Task<bool> QuickActions::confirmAppointment(QWidget *context, QString appointmentId)
{
    auto change = writeVisitChange(context, appointmentId, false);
    co_return co_await std::move(change);
}

bool RecordDelete::allowed(Capability capability, bool isFinal)
{
    if (!Permissions::can(capability, {.ignoreScope = true}))
        return false;
    return !isFinal || Permissions::can(Capability::clinicSettingsWrite);
}

QCoro::Task<bool> RecordDelete::run(QWidget *context, Operation remove, Operation restore, bool isFinal,
                                    std::optional<QString> message, std::function<void()> onChanged)
{
    QPointer<QWidget> screen(context);
    const auto l10n = ActionsTexts::of(context);
    const QString question =
        message.value_or(isFinal ? l10n->deleteSignedRecordQuestion() : l10n->deleteRecordQuestion());
    auto asked = askToConfirm(context, question, l10n->actionDelete());
    const bool confirmed = co_await std::move(asked);
    if (!confirmed || !screen)
        co_return false;

    try {
        auto removing = remove();
        co_await std::move(removing);
    } catch (...) {
        if (screen)
            showDeleteFailure(screen, std::current_exception());
        co_return false;
    }
    if (onChanged)
        onChanged();
    if (!screen)
        co_return true;

    NoticeOptions options;
    options.action = NoticeAction{l10n->actionUndo(), [screen, restore, onChanged] {
                                      fireAndForget(undoDelete(screen, restore, onChanged), kQuickActionsTag,
                                                    QStringLiteral("undo delete"));
                                  }};
    showAppNotice(screen, l10n->recordDeleted(), options);
    co_return true;
}

} // namespace orvik
