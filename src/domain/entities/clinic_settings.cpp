#include "domain/entities/clinic_settings.h"

namespace orvik {

ClinicSettings ClinicSettings::copyWith(const Changes &c) const
{
    ClinicSettings s = *this;
    auto keep = [](auto &field, const auto &change) {
        if (change)
            field = *change;
    };
    keep(s.clinicName, c.clinicName);
    keep(s.clinicPhone, c.clinicPhone);
    keep(s.clinicAddress, c.clinicAddress);
    keep(s.doctorName, c.doctorName);
    keep(s.workingHours, c.workingHours);
    keep(s.operatories, c.operatories);
    keep(s.workingDays, c.workingDays);
    keep(s.recallIntervalMonths, c.recallIntervalMonths);
    keep(s.reminderLeadDays, c.reminderLeadDays);
    keep(s.inactiveAfterMonths, c.inactiveAfterMonths);
    keep(s.currencySymbol, c.currencySymbol);
    keep(s.dayStartHour, c.dayStartHour);
    keep(s.dayEndHour, c.dayEndHour);
    keep(s.breakStartHour, c.breakStartHour);
    keep(s.breakEndHour, c.breakEndHour);
    keep(s.publicBookingEnabled, c.publicBookingEnabled);
    s.publicBookingSlug = c.publicBookingSlug.applyTo(publicBookingSlug);
    keep(s.toothStatusColors, c.toothStatusColors);
    keep(s.visitStatusColors, c.visitStatusColors);
    keep(s.confirmationStatusColors, c.confirmationStatusColors);
    keep(s.procedureCatalogJson, c.procedureCatalogJson);
    keep(s.toothNumbering, c.toothNumbering);
    keep(s.onboardingJson, c.onboardingJson);
    s.brandColor = c.brandColor.applyTo(brandColor);
    s.logoUrl = c.logoUrl.applyTo(logoUrl);
    s.documentLogoUrl = c.documentLogoUrl.applyTo(documentLogoUrl);
    s.defaultLocale = c.defaultLocale.applyTo(defaultLocale);
    s.defaultTimezone = c.defaultTimezone.applyTo(defaultTimezone);
    keep(s.mutedAlertKinds, c.mutedAlertKinds);
    keep(s.dailyProductionGoal, c.dailyProductionGoal);
    keep(s.overdueBalanceDays, c.overdueBalanceDays);
    keep(s.reminderEmail, c.reminderEmail);
    return s;
}

} // namespace orvik
