#pragma once

#include "domain/entities/appointment.h"
#include "domain/entities/patient.h"
#include "domain/use_cases/schedule/clinic_day.h"
#include "presentation/features/calendar/rules/booking_rules.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvik {

inline constexpr int kLastMinuteOfDay = 1439;
inline constexpr int kDefaultVisitMinutes = 60;
inline constexpr int kMaxSeriesVisits = 60;
inline constexpr int kMaxSeriesInterval = 365;

// The repeat choices of a new booking, in the order the form lists them.
enum class RecurrenceOption { none, everyThreeDays, weekly, fortnightly, monthly, everySixMonths, custom };
const QList<RecurrenceOption> &recurrenceOptions();

// How often a series repeats.
struct Cadence {
    QString frequency; // "daily", "weekly" or "monthly"
    int interval = 1;
    bool operator==(const Cadence &) const = default;
};

// The fixed cadence of an option; none for `none` and `custom`.
std::optional<Cadence> optionCadence(RecurrenceOption option);

// A whole number typed in Latin, Persian or Arabic-Indic digits; none otherwise.
std::optional<int> parseCount(const QString &text);
// A number field's value is valid when it reads as a number above 0.
bool countIsValid(const QString &text);

// The local date-time of the day at the minutes of the day.
QDateTime combineDateAndTime(const QDate &day, int minutes);
// The end after a length from the start, never past 23:59.
int endAfter(int startMinutes, int lengthMinutes);
// The end that keeps the booking's length when its start moves; a length below a minute counts as an hour.
int endForNewStart(int startMinutes, int endMinutes, int newStartMinutes);

// What the repeat section says, read by the form.
struct RepeatChoice {
    RecurrenceOption option = RecurrenceOption::none;
    QString intervalText = QStringLiteral("3");
    QString unit = QStringLiteral("weekly");
    QString countText = QStringLiteral("4");
    bool operator==(const RepeatChoice &) const = default;
};
// None when editing or not repeating; a custom interval is clamped to 1..365 (1 when unreadable).
std::optional<Cadence> cadenceOf(const RepeatChoice &repeat, bool editing);
// The number of visits, 1..60 (1 when unreadable).
int recurrenceCount(const RepeatChoice &repeat);
// The start of every visit the form would book.
QList<QDateTime> occurrenceStarts(const QDate &day, int startMinutes, const std::optional<Cadence> &cadence, int count,
                                  bool jalaliMonths);

// Where a new or edited booking opens.
struct FormOpening {
    QDate date;
    int startMinutes = 9 * 60;
    int endMinutes = 10 * 60;
    QString chair = QStringLiteral("Op 1");
    std::optional<QString> patientId;
    std::optional<QString> providerId;
    QString visitStatus = QStringLiteral("scheduled");
    std::optional<QString> openingVisitStatus;
    QString notes;
    bool operator==(const FormOpening &) const = default;
};
struct FormOpeningInput {
    std::optional<QDateTime> initialDate;
    std::optional<Appointment> existing;
    std::optional<QString> operatory;
    std::optional<QString> patientId;
    std::optional<QString> notes;
    std::optional<int> durationMinutes;
    QDateTime now;
    ClinicDay day;
    WorkingWeekdayTest worksOn;
    QStringList chairs;
};
FormOpening formOpening(const FormOpeningInput &input);

// The visit status an appointment shows: its visit status, or its legacy one while that reads "scheduled".
QString shownVisitStatus(const Appointment &appointment);
// A cancelled or missed visit left a free slot when it opened so and still reads so.
bool isFreedSlot(const std::optional<QString> &openingStatus, const QString &chosenStatus);

// Why a patient can be booked only as the visit's own: "deleted", "archived", "non_patient"; none otherwise.
enum class NotBookableReason { deleted, archived, nonPatient };
std::optional<NotBookableReason> notBookableReason(const Patient &patient, bool deleted);

struct BookablePatients {
    // The kept patient first, then every active or inactive patient, filtered by the query in that order.
    static QList<Patient> offer(const QList<Patient> &patients, const QString &query, const std::optional<Patient> &kept);
    static std::optional<Patient> resolve(const QString &id, const QList<Patient> &patients,
                                          const std::optional<Patient> &fallback);
};

} // namespace orvik
