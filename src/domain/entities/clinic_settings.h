#pragma once

#include "domain/entities/reminder_email_copy.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvik {

// A change of an optional field: left out keeps the value, std::nullopt clears it, a value sets it.
template <class T>
class OptionalChange {
public:
    OptionalChange() = default;
    OptionalChange(T value) : kept_(false), value_(std::move(value)) { }
    OptionalChange(std::nullopt_t) : kept_(false) { }
    OptionalChange(std::optional<T> value) : kept_(false), value_(std::move(value)) { }

    bool isKept() const { return kept_; }
    std::optional<T> applyTo(const std::optional<T> &current) const { return kept_ ? current : value_; }

private:
    bool kept_ = true;
    std::optional<T> value_;
};

// The clinic's settings row (one per clinic; its id is the clinic id). Defaults are what a clinic
// without a settings row is edited from.
struct ClinicSettings {
    QString clinicId;
    QString clinicName;
    QString clinicPhone; // stored form
    QString clinicAddress;
    QString doctorName;
    QString workingHours;
    QStringList operatories;
    QList<int> workingDays; // 1 Monday .. 7 Sunday
    int recallIntervalMonths = 6;
    int reminderLeadDays = 1;
    int inactiveAfterMonths = 18;
    QString currencySymbol = QStringLiteral("$");
    int dayStartHour = 8;
    int dayEndHour = 19;
    int breakStartHour = 0; // 0 and 0: no break
    int breakEndHour = 0;
    bool publicBookingEnabled = false;
    std::optional<QString> publicBookingSlug;
    QMap<QString, QString> toothStatusColors;
    QMap<QString, QString> visitStatusColors;
    QMap<QString, QString> confirmationStatusColors;
    QString procedureCatalogJson = QStringLiteral("{}");
    QString toothNumbering = QStringLiteral("fdi");
    QString onboardingJson = QStringLiteral("{}");
    std::optional<QString> brandColor;
    std::optional<QString> logoUrl;
    std::optional<QString> documentLogoUrl;
    std::optional<QString> defaultLocale;
    std::optional<QString> defaultTimezone;
    QStringList mutedAlertKinds;
    qint64 dailyProductionGoal = 0;
    int overdueBalanceDays = 60;
    ReminderEmailCopy reminderEmail;

    ClinicSettings() = default;
    explicit ClinicSettings(QString id) : clinicId(std::move(id)) { }

    // One member per field but the clinic id; a left-out member keeps the value. Only the six
    // optional texts can be cleared.
    struct Changes {
        std::optional<QString> clinicName;
        std::optional<QString> clinicPhone;
        std::optional<QString> clinicAddress;
        std::optional<QString> doctorName;
        std::optional<QString> workingHours;
        std::optional<QStringList> operatories;
        std::optional<QList<int>> workingDays;
        std::optional<int> recallIntervalMonths;
        std::optional<int> reminderLeadDays;
        std::optional<int> inactiveAfterMonths;
        std::optional<QString> currencySymbol;
        std::optional<int> dayStartHour;
        std::optional<int> dayEndHour;
        std::optional<int> breakStartHour;
        std::optional<int> breakEndHour;
        std::optional<bool> publicBookingEnabled;
        OptionalChange<QString> publicBookingSlug;
        std::optional<QMap<QString, QString>> toothStatusColors;
        std::optional<QMap<QString, QString>> visitStatusColors;
        std::optional<QMap<QString, QString>> confirmationStatusColors;
        std::optional<QString> procedureCatalogJson;
        std::optional<QString> toothNumbering;
        std::optional<QString> onboardingJson;
        OptionalChange<QString> brandColor;
        OptionalChange<QString> logoUrl;
        OptionalChange<QString> documentLogoUrl;
        OptionalChange<QString> defaultLocale;
        OptionalChange<QString> defaultTimezone;
        std::optional<QStringList> mutedAlertKinds;
        std::optional<qint64> dailyProductionGoal;
        std::optional<int> overdueBalanceDays;
        std::optional<ReminderEmailCopy> reminderEmail;
    };
    ClinicSettings copyWith(const Changes &changes) const;
};

} // namespace orvik
