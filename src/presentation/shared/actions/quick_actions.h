#pragma once

#include "domain/access/capability.h"
#include "domain/entities/appointment.h"

#include <QDateTime>
#include <QMetaType>
#include <QString>

#include <functional>
#include <optional>

#include <qcorotask.h>

class QWidget;

namespace orvik {

class ActionsTexts;

// Why booking is refused.
enum class BookRefusal { notAllowed };

// The one rule whether the user may book, and the notice that explains a refusal.
class BookGate {
public:
    static std::optional<BookRefusal> refusal();
    // Runs the operation, or explains the refusal instead.
    static void guard(QWidget *context, const std::function<void()> &operation);
    static void explain(QWidget *context, BookRefusal refusal);
    static QString message(const ActionsTexts &l10n, BookRefusal refusal);
};

// What a screen opens the appointment form with: a new booking on a day (or a day and time), for a chair,
// patient, notes, length and treatment-plan visit, or an existing appointment to edit.
struct AppointmentFormRequest {
    std::optional<QDateTime> initialDate;
    std::optional<Appointment> existing;
    std::optional<QString> operatory;
    std::optional<QString> patientId;
    std::optional<QString> notes;
    std::optional<int> durationMinutes;
    std::optional<QString> planId;
    std::optional<int> visitNumber;
};

// The appointment form page of the booking screens, opened as a full page above the context: true when it
// saved an appointment. Registered in the service registry by the area that owns the form.
class AppointmentFormLauncher {
public:
    virtual ~AppointmentFormLauncher() = default;
    virtual QCoro::Task<bool> open(QWidget *context, AppointmentFormRequest request) = 0;
};

inline constexpr int kPaymentRecordedNoticeMs = 6000;

// The front-desk actions many screens offer. Each shows its own dialogs, refusals and notices and reports
// only whether it took place; none throws. The screen may close while one runs: nothing is shown on a
// screen that is gone.
class QuickActions {
public:
    static QCoro::Task<bool> book(QWidget *context, QString patientId, std::optional<QDateTime> date = std::nullopt,
                                  std::optional<QString> notes = std::nullopt);
    static QCoro::Task<bool> takePayment(QWidget *context, QString patientId);
    static QCoro::Task<bool> markNoShow(QWidget *context, QString appointmentId);
    static QCoro::Task<bool> confirmAppointment(QWidget *context, QString appointmentId);
};

// Deleting a patient record: who may, and the confirm, delete, undo sequence every screen uses.
class RecordDelete {
public:
    using Operation = std::function<QCoro::Task<>()>;

    // A final record (signed, completed or otherwise closed) also needs the clinic-settings right.
    static bool allowed(Capability capability, bool isFinal);
    static QCoro::Task<bool> run(QWidget *context, Operation remove, Operation restore, bool isFinal,
                                 std::optional<QString> message = std::nullopt, std::function<void()> onChanged = {});
};

} // namespace orvik

Q_DECLARE_METATYPE(orvik::AppointmentFormRequest)
