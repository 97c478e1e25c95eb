#pragma once

#include "domain/entities/patient.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace orvik {

struct Appointment {
    QString id;
    QString patientId;
    QDateTime startTime;
    QDateTime endTime;
    QString operatoryId;
    std::optional<QString> notes;
    QString status; // legacy status text ("Scheduled", "Seated", ...)
    QString visitStatus; // read through VisitStatus
    QString confirmationStatus; // read through ConfirmationStatus
    std::optional<QDateTime> arrivedAt;
    QDateTime createdAt;
    std::optional<QString> providerId;
    std::optional<QString> planId;
    std::optional<int> visitNumber;
    std::optional<QString> seriesId;
    std::optional<Patient> patient; // attached by queries that join patients
};

// A recurring appointment series.
struct AppointmentSeries {
    QString id;
    QString patientId;
    QString operatoryId;
    std::optional<QString> providerId;
    QString frequency; // SeriesFrequency
    int recurInterval = 1;
    int occurrenceCount = 1;
    QDateTime startDate;
    int durationMinutes = 30;
    std::optional<QString> notes;
    QDateTime createdAt;
};

// A waitlist entry or an outside booking request.
struct AppointmentRequest {
    QString id;
    QString patientId;
    QString reason;
    std::optional<QDateTime> preferredDate;
    QString preferredWindow; // "any", "morning", "afternoon", "evening"
    QString priority; // "urgent" or "normal"
    QString notes;
    QString status; // "waiting", "scheduled", "cancelled"
    QString source; // "staff" or "public"
    QString contactName;
    QString contactInfo;
    QDateTime createdAt;
    std::optional<Patient> patient;

    bool isUrgent() const;
    bool isWaiting() const;
    bool isPublic() const;
};

} // namespace orvik
