#include "presentation/features/calendar/bloc/appointment_form_bloc.h"

#include "core/errors/refusals.h"
#include "domain/entities/series_frequency.h"
#include "domain/entities/visit_status.h"
#include "domain/use_cases/schedule/recurrence.h"

#include <QStringList>

#include <algorithm>

namespace orvik {

namespace {

std::optional<QString> trimmedOrNone(const QString &text)
{
    const QString t = text.trimmed();
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

std::optional<Patient> patientIn(const QList<Patient> &patients, const QString &id)
{
    for (const Patient &p : patients)
        if (p.id == id)
            return p;
    return std::nullopt;
}

} // namespace

bool AppointmentFormState::operator==(const AppointmentFormState &other) const
{
    const auto sameSaved = [](const std::optional<Appointment> &a, const std::optional<Appointment> &b) {
        if (a.has_value() != b.has_value())
            return false;
        return !a || (a->id == b->id && a->startTime == b->startTime && a->endTime == b->endTime);
    };
    const auto samePatients = [](const QList<Patient> &a, const QList<Patient> &b) {
        if (a.size() != b.size())
            return false;
        for (int i = 0; i < a.size(); ++i)
            if (a.at(i).id != b.at(i).id || a.at(i).fullName() != b.at(i).fullName() || a.at(i).status != b.at(i).status)
                return false;
        return true;
    };
    return isLoadingPatients == other.isLoadingPatients && isSubmitting == other.isSubmitting
        && success == other.success && failure == other.failure && samePatients(patients, other.patients)
        && sameSaved(savedAppointment, other.savedAppointment);
}

struct AppointmentFormBloc::SaveRun {
    AppointmentFormActions actions;
    SaveAppointment event;
    QList<Patient> patients;
    std::shared_ptr<std::optional<SeriesInProgress>> seriesInProgress;
    bool addressLooked = false;
    std::optional<QString> address;

    Appointment instance(std::optional<QString> id = std::nullopt, std::optional<QDateTime> start = std::nullopt,
                         std::optional<QDateTime> end = std::nullopt, std::optional<QString> seriesId = std::nullopt) const
    {
        const std::optional<Appointment> &existing = event.existing;
        Appointment a;
        a.id = id ? *id : existing ? existing->id : actions.newId();
        a.patientId = event.patientId;
        a.operatoryId = event.operatoryId;
        a.providerId = event.providerId;
        a.startTime = start ? *start : event.start;
        a.endTime = end ? *end : event.end;
        a.notes = trimmedOrNone(event.notes);
        a.status = event.status;
        a.visitStatus = VisitStatus::scheduled;
        a.confirmationStatus = QStringLiteral("unconfirmed");
        a.planId = event.planId ? event.planId : existing ? existing->planId : std::nullopt;
        a.visitNumber = event.visitNumber ? event.visitNumber : existing ? existing->visitNumber : std::nullopt;
        a.seriesId = seriesId ? seriesId : existing ? existing->seriesId : std::nullopt;
        a.createdAt = existing ? existing->createdAt : actions.now();
        return a;
    }
};

AppointmentFormBloc::AppointmentFormBloc(AppointmentFormActions actions, QObject *parent)
    : QObject(parent), actions_(std::move(actions)),
      seriesInProgress_(std::make_shared<std::optional<SeriesInProgress>>())
{
}

void AppointmentFormBloc::emitState(AppointmentFormState next)
{
    if (next == state_)
        return;
    state_ = std::move(next);
    emit stateChanged();
}

AppointmentFormState AppointmentFormBloc::next() const
{
    AppointmentFormState s = state_;
    s.failure = nullptr;
    return s;
}

void AppointmentFormBloc::refuse()
{
    AppointmentFormState s = next();
    s.isSubmitting = false;
    s.success = false;
    s.failure = std::make_exception_ptr(SchedulingWriteRefused{});
    emitState(std::move(s));
}

void AppointmentFormBloc::beginSubmitting()
{
    AppointmentFormState s = next();
    s.isSubmitting = true;
    s.success = false;
    emitState(std::move(s));
}

void AppointmentFormBloc::finishSubmitting(std::exception_ptr failure, std::optional<Appointment> saved)
{
    AppointmentFormState s = next();
    s.isSubmitting = false;
    if (failure) {
        s.failure = failure;
    } else {
        s.success = true;
        s.savedAppointment = std::move(saved);
    }
    emitState(std::move(s));
}

QCoro::Task<> AppointmentFormBloc::loadPatients()
{
    QPointer<AppointmentFormBloc> self(this);
    {
        AppointmentFormState s = next();
        s.isLoadingPatients = true;
        emitState(std::move(s));
    }
    const auto read = actions_.allPatients;
    std::exception_ptr failure;
    QList<Patient> patients;
    try {
        auto reading = read();
        patients = co_await std::move(reading);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    AppointmentFormState s = self->next();
    s.isLoadingPatients = false;
    if (failure)
        s.failure = failure;
    else
        s.patients = std::move(patients);
    self->emitState(std::move(s));
}

QCoro::Task<Appointment> AppointmentFormBloc::persist(std::shared_ptr<SaveRun> run, Appointment value)
{
    auto saving = run->actions.saveAppointment(value);
    co_await std::move(saving);
    const std::optional<Patient> patient = patientIn(run->patients, value.patientId);
    if (run->event.emailReminder && !run->addressLooked) {
        run->addressLooked = true;
        if (patient && run->actions.reminderAddress) {
            auto looking = run->actions.reminderAddress(*patient);
            run->address = co_await std::move(looking);
        }
    }
    // reminder automation sees the status the store keeps, so a visit booked as cancelled, missed, under
    // way or done gets no reminder
    Appointment told = value;
    told.visitStatus = VisitStatus::normalize(value.status);
    auto reminding = run->actions.remind(told, run->event.emailReminder, run->actions.reminderLeadDays(),
                                         run->event.emailReminder ? run->address : std::nullopt,
                                         patient ? std::optional<QString>(patient->fullName()) : std::nullopt);
    co_await std::move(reminding);
    co_return value;
}

QCoro::Task<Appointment> AppointmentFormBloc::saveSeries(std::shared_ptr<SaveRun> run)
{
    const SaveAppointment &event = run->event;
    std::optional<SeriesInProgress> &memo = *run->seriesInProgress;
    // a retry after a save that stopped part-way completes that series instead of starting a second one
    if (!memo)
        memo = SeriesInProgress{run->actions.newId(), {}, 0};
    const QString seriesId = memo->seriesId;
    int length = int(event.start.secsTo(event.end) / 60);
    if (length < 1)
        length = 60;
    AppointmentSeries series;
    series.id = seriesId;
    series.patientId = event.patientId;
    series.operatoryId = event.operatoryId;
    series.providerId = event.providerId;
    series.frequency = SeriesFrequency::normalize(event.frequency);
    series.recurInterval = event.interval;
    series.occurrenceCount = event.count;
    series.startDate = event.start;
    series.durationMinutes = length;
    series.notes = trimmedOrNone(event.notes);
    series.createdAt = run->actions.now();
    auto creating = run->actions.createSeries(series);
    co_await std::move(creating);

    const QList<QDateTime> starts = occurrencesForSeries(series, event.jalaliMonths);
    std::optional<Appointment> first;
    for (int i = 0; i < starts.size(); ++i) {
        if (memo->visitIds.size() <= i)
            memo->visitIds.append(run->actions.newId());
        const QDateTime start = starts.at(i);
        auto persisting =
            persist(run, run->instance(memo->visitIds.at(i), start, start.addSecs(qint64(length) * 60), seriesId));
        const Appointment saved = co_await std::move(persisting);
        memo->written = std::max(memo->written, i + 1);
        if (!first)
            first = saved;
    }
    // visits an earlier attempt wrote beyond the series as it is now booked leave it
    for (int i = int(starts.size()); i < memo->written; ++i) {
        auto removing = run->actions.deleteAppointment(memo->visitIds.at(i));
        co_await std::move(removing);
    }
    memo.reset();
    co_return *first;
}

QCoro::Task<> AppointmentFormBloc::save(SaveAppointment event)
{
    if (!actions_.canWrite()) {
        refuse();
        co_return;
    }
    QPointer<AppointmentFormBloc> self(this);
    beginSubmitting();
    auto run = std::make_shared<SaveRun>();
    run->actions = actions_;
    run->event = std::move(event);
    run->patients = state_.patients;
    run->seriesInProgress = seriesInProgress_;
    const bool isSeries = run->event.frequency && !run->event.existing && run->event.count > 1;
    std::exception_ptr failure;
    std::optional<Appointment> saved;
    try {
        if (isSeries) {
            auto saving = saveSeries(run);
            saved = co_await std::move(saving);
        } else {
            auto saving = persist(run, run->instance());
            saved = co_await std::move(saving);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    self->finishSubmitting(failure, saved);
}

QCoro::Task<> AppointmentFormBloc::cancelSeries(QString seriesId)
{
    if (!actions_.canWrite()) {
        refuse();
        co_return;
    }
    QPointer<AppointmentFormBloc> self(this);
    beginSubmitting();
    const AppointmentFormActions actions = actions_;
    std::exception_ptr failure;
    try {
        const QDateTime now = actions.now();
        auto reading = actions.appointmentsForSeries(seriesId);
        const QList<Appointment> visits = co_await std::move(reading);
        static const QStringList kept{VisitStatus::completed, VisitStatus::checkedOut, VisitStatus::noShow,
                                      VisitStatus::cancelled};
        for (const Appointment &visit : visits) {
            if (visit.startTime > now && !kept.contains(VisitStatus::normalize(visit.visitStatus))) {
                auto removing = actions.deleteAppointment(visit.id);
                co_await std::move(removing);
            }
        }
        auto deleting = actions.deleteSeries(seriesId);
        co_await std::move(deleting);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    self->finishSubmitting(failure, std::nullopt);
}

} // namespace orvik
