#pragma once

#include "core/async/stream.h"
#include "core/dental/tooth_numbering.h"
#include "domain/catalogs/procedure_catalog.h"
#include "domain/entities/clinic_settings.h"
#include "domain/entities/onboarding_progress.h"
#include "domain/use_cases/schedule/clinic_day.h"

#include <QColor>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace orvik {

class ClinicSession;

// The clinic's settings row as the working application uses it: the row as last applied, validated
// working values with their defaults, and the formatting that depends on them. UI thread only.
class ClinicConfig {
public:
    // The process-wide configuration (its clinic name falls back to the process-wide session's).
    static ClinicConfig &instance();

    explicit ClinicConfig(ClinicSession &session);
    ClinicConfig(const ClinicConfig &) = delete;
    ClinicConfig &operator=(const ClinicConfig &) = delete;

    // Working values: written only by apply, clear and markSettingsAbsent.
    std::optional<ClinicSettings> settings;
    bool settingsAbsent = false;
    QStringList operatories;
    int recallIntervalMonths = 6;
    int reminderLeadDays = 1;
    int inactiveAfterMonths = 18;
    QString currencySymbol;
    qint64 dailyProductionGoal = 0;
    int overdueBalanceDays = 60;
    QSet<QString> mutedAlertKinds;
    int dayStartHour = 8;
    int dayEndHour = 19;
    int breakStartHour = 0;
    int breakEndHour = 0;
    QList<int> workingDays; // empty: every day
    ToothNumberingSystem toothNumbering = ToothNumberingSystem::fdi;
    OnboardingProgress onboarding;
    QMap<QString, QString> toothStatusColors;
    QMap<QString, QString> visitStatusColors;
    QMap<QString, QString> confirmationStatusColors;
    ProcedureCatalog procedureCatalog;
    QString brandColorHex;
    QString logoUrl;
    QString documentLogoUrl;
    QString defaultLocale;
    QString defaultTimezone;

    // Rises on every apply, clear and effective markSettingsAbsent; never reset.
    const Observable<int> &revision() const { return revision_; }

    // Takes a settings row; values out of range keep the working value they would replace.
    void apply(const ClinicSettings &row);
    void clear();
    // The clinic has no settings row yet (only while nothing is applied; once).
    void markSettingsAbsent();

    bool currencySymbolAfter() const;
    QString money(bool fa, double amount, int decimals = 2) const;
    // In Persian with a Latin symbol, wrapped in a left-to-right isolate.
    QString isolatedMoney(bool fa, double amount, int decimals = 2) const;
    QString phone(const QString &raw) const;
    QString isolatedPhone(const QString &raw) const;
    // The clinic's label of an FDI tooth number; "—" for none.
    QString tooth(std::optional<int> fdi, bool fa) const;
    ClinicDay day() const;
    bool worksOn(int weekday) const; // 1 Monday .. 7 Sunday
    std::optional<QColor> brandColor() const;
    QString documentClinicName() const;

private:
    void resetValues();
    void bump() { revision_.set(revision_.value() + 1); }

    ClinicSession &session_;
    Observable<int> revision_{0};
};

} // namespace orvik
