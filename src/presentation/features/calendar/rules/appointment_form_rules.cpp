#include "presentation/features/calendar/rules/appointment_form_rules.h"

#include "core/utils/digits.h"
#include "domain/entities/patient_status.h"
#include "domain/entities/visit_status.h"
#include "domain/use_cases/front_desk/patient_search.h"
#include "domain/use_cases/schedule/local_time.h"
#include "domain/use_cases/schedule/recurrence.h"

#include <algorithm>

namespace orvik {

const QList<RecurrenceOption> &recurrenceOptions()
{
    static const QList<RecurrenceOption> all{RecurrenceOption::none,    RecurrenceOption::everyThreeDays,
                                             RecurrenceOption::weekly,  RecurrenceOption::fortnightly,
                                             RecurrenceOption::monthly, RecurrenceOption::everySixMonths,
                                             RecurrenceOption::custom};
    return all;
}

std::optional<Cadence> optionCadence(RecurrenceOption option)
{
    switch (option) {
    case RecurrenceOption::everyThreeDays: return Cadence{QStringLiteral("daily"), 3};
    case RecurrenceOption::weekly: return Cadence{QStringLiteral("weekly"), 1};
    case RecurrenceOption::fortnightly: return Cadence{QStringLiteral("weekly"), 2};
    case RecurrenceOption::monthly: return Cadence{QStringLiteral("monthly"), 1};
    case RecurrenceOption::everySixMonths: return Cadence{QStringLiteral("monthly"), 6};
    case RecurrenceOption::none:
    case RecurrenceOption::custom: break;
    }
    return std::nullopt;
}

std::optional<int> parseCount(const QString &text)
{
    const QString latin = latinDigits(text).trimmed();
    bool ok = false;
    const int value = latin.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

bool countIsValid(const QString &text)
{
    const std::optional<int> n = parseCount(text);
    return n && *n > 0;
}

QDateTime combineDateAndTime(const QDate &day, int minutes)
{
    return localDateTimeAt(day, minutes / 60, minutes % 60);
}

int endAfter(int startMinutes, int lengthMinutes)
{
    return std::clamp(startMinutes + lengthMinutes, 0, kLastMinuteOfDay);
}

int endForNewStart(int startMinutes, int endMinutes, int newStartMinutes)
{
    int length = endMinutes - startMinutes;
    if (length < 1)
        length = kDefaultVisitMinutes;
    return endAfter(newStartMinutes, length);
}

std::optional<Cadence> cadenceOf(const RepeatChoice &repeat, bool editing)
{
    if (editing || repeat.option == RecurrenceOption::none)
        return std::nullopt;
    if (repeat.option == RecurrenceOption::custom)
        return Cadence{repeat.unit, std::clamp(parseCount(repeat.intervalText).value_or(1), 1, kMaxSeriesInterval)};
    return optionCadence(repeat.option);
}

int recurrenceCount(const RepeatChoice &repeat)
{
    return std::clamp(parseCount(repeat.countText).value_or(1), 1, kMaxSeriesVisits);
}

QList<QDateTime> occurrenceStarts(const QDate &day, int startMinutes, const std::optional<Cadence> &cadence, int count,
                                  bool jalaliMonths)
{
    const QDateTime start = combineDateAndTime(day, startMinutes);
    if (!cadence)
        return {start};
    return seriesOccurrences(count, cadence->frequency, cadence->interval, jalaliMonths, start);
}

QString shownVisitStatus(const Appointment &appointment)
{
    const QString visit = VisitStatus::normalize(appointment.visitStatus);
    return visit == VisitStatus::scheduled ? VisitStatus::normalize(appointment.status) : visit;
}

FormOpening formOpening(const FormOpeningInput &input)
{
    FormOpening o;
    const QDateTime proposed = input.initialDate && BookingRules::carriesSlotTime(*input.initialDate)
        ? *input.initialDate
        : BookingRules::defaultStart(input.day, input.initialDate, input.now, input.worksOn);
    o.date = proposed.date();
    o.startMinutes = proposed.time().hour() * 60 + proposed.time().minute();
    o.endMinutes = endAfter(o.startMinutes, input.durationMinutes.value_or(kDefaultVisitMinutes));
    if (input.operatory)
        o.chair = *input.operatory;
    o.patientId = input.patientId;
    if (input.notes && !input.notes->isEmpty())
        o.notes = *input.notes;
    if (const auto &a = input.existing) {
        o.patientId = a->patientId;
        o.providerId = a->providerId;
        o.chair = a->operatoryId;
        o.date = a->startTime.date();
        o.startMinutes = a->startTime.time().hour() * 60 + a->startTime.time().minute();
        o.endMinutes = a->endTime.time().hour() * 60 + a->endTime.time().minute();
        o.visitStatus = shownVisitStatus(*a);
        o.openingVisitStatus = o.visitStatus;
        o.notes = a->notes.value_or(QString());
    } else if (!input.chairs.isEmpty() && !input.chairs.contains(o.chair)) {
        o.chair = input.chairs.first();
    }
    return o;
}

bool isFreedSlot(const std::optional<QString> &openingStatus, const QString &chosenStatus)
{
    const auto freed = [](const QString &s) { return s == VisitStatus::cancelled || s == VisitStatus::noShow; };
    return openingStatus && freed(*openingStatus) && freed(chosenStatus);
}

std::optional<NotBookableReason> notBookableReason(const Patient &patient, bool deleted)
{
    if (deleted)
        return NotBookableReason::deleted;
    const QString status = PatientStatus::normalize(patient.status);
    if (status == PatientStatus::archived)
        return NotBookableReason::archived;
    if (status == PatientStatus::nonPatient)
        return NotBookableReason::nonPatient;
    return std::nullopt;
}

QList<Patient> BookablePatients::offer(const QList<Patient> &patients, const QString &query,
                                       const std::optional<Patient> &kept)
{
    QList<Patient> offered;
    offered.reserve(patients.size() + 1);
    if (kept)
        offered.append(*kept);
    for (const Patient &p : patients)
        if ((!kept || p.id != kept->id) && PatientStatus::inWorkingSet(p.status))
            offered.append(p);
    return PatientSearch::filter(offered, query);
}

std::optional<Patient> BookablePatients::resolve(const QString &id, const QList<Patient> &patients,
                                                 const std::optional<Patient> &fallback)
{
    for (const Patient &p : patients)
        if (p.id == id)
            return p;
    if (fallback && fallback->id == id)
        return fallback;
    return std::nullopt;
}

} // namespace orvik
