#pragma once

#include "core/async/stream.h"
#include "domain/entities/appointment.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

#include <qcorotask.h>

namespace orvik {

// Told of every local appointment change after it is written and queued (pulled rows are not told).
// Reminder automation is the listener.
class AppointmentChangeListener {
public:
    virtual ~AppointmentChangeListener() = default;
    // `before` is none for an appointment that had no live row.
    virtual QCoro::Task<> onChanged(std::optional<Appointment> before, Appointment after) = 0;
    virtual QCoro::Task<> onDeleted(Appointment appointment) = 0;
};

// Starts a treatment plan's visit when the appointment for it is first completed.
class PlanVisitStarter {
public:
    virtual ~PlanVisitStarter() = default;
    virtual QCoro::Task<> startVisit(QString planId, int visitNumber) = 0;
};

// The clinic's schedule. Reads see live appointments with their patients attached; the day reads follow
// the device's local calendar day. Writes need the scheduling right (SchedulingWriteRefused).
class AppointmentRepository {
public:
    virtual ~AppointmentRepository() = default;
    // Start ascending.
    virtual QCoro::Task<QList<Appointment>> getAppointmentsForDate(QDateTime date) = 0;
    virtual Stream<QList<Appointment>> watchAppointmentsForDate(QDateTime date) = 0;
    // Starting at or after `from` and before `to`.
    virtual Stream<QList<Appointment>> watchAppointmentsBetween(QDateTime from, QDateTime to) = 0;
    // Start descending.
    virtual QCoro::Task<QList<Appointment>> getAppointmentsForPatient(QString patientId) = 0;
    virtual Stream<QList<Appointment>> watchAppointmentsForPatient(QString patientId) = 0;
    virtual QCoro::Task<QList<Appointment>> getAppointmentsForSeries(QString seriesId) = 0;
    // Local midnight -> visits of the session's clinic that day, cancelled and no-show visits left out.
    virtual Stream<QMap<QDateTime, int>> watchVisitCountsBetween(QDateTime from, QDateTime to) = 0;

    // The appointment's `status` is the requested visit status; the axes are reconciled with the stored row.
    virtual QCoro::Task<> saveAppointment(Appointment appointment) = 0;
    // An id without a live row changes nothing.
    virtual QCoro::Task<> setVisitStatus(QString id, QString status) = 0;
    virtual QCoro::Task<> setConfirmationStatus(QString id, QString status) = 0;
    // Queued also for an id without a row.
    virtual QCoro::Task<> deleteAppointment(QString id) = 0;
};

} // namespace orvik
