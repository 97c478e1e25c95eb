#include "domain/access/app_surface.h"

namespace orvik {

QStringList AppSurface::splitRoute(const QString &path)
{
    const qsizetype query = path.indexOf(QLatin1Char('?'));
    const QString bare = query < 0 ? path : path.left(query);
    return bare.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

const QList<AppSurface> &SurfaceRegistry::all()
{
    using C = Capability;
    const auto open = [](const char *id, const char *path) {
        return AppSurface{QString::fromLatin1(id), QString::fromLatin1(path), std::nullopt, std::nullopt, true};
    };
    const auto any = [](const char *id, const char *path) {
        return AppSurface{QString::fromLatin1(id), QString::fromLatin1(path), std::nullopt, std::nullopt, false};
    };
    const auto needs = [](const char *id, const char *path, C c, std::optional<C> also = std::nullopt) {
        return AppSurface{QString::fromLatin1(id), QString::fromLatin1(path), c, also, false};
    };
    static const QList<AppSurface> surfaces{
        open("root", "/"),
        open("onboarding.language", "/language"),
        open("auth.login", "/login"),
        open("auth.emailConfirmation", "/email-confirmation"),
        open("auth.forgotPassword", "/forgot-password"),
        open("gate.deviceBlocked", "/device-blocked"),
        open("gate.deviceNotReady", "/device-not-ready"),
        open("gate.updateRequired", "/update-required"),
        open("auth.changePassword", "/change-password"),
        open("onboarding.createClinic", "/onboarding/create-clinic"),
        needs("onboarding.setup", "/onboarding/setup", C::clinicSettingsWrite),
        any("home", "/home"),
        needs("alerts", "/alerts", C::clinicAccess),
        needs("radiology.setup", "/radiology-setup", C::clinicAccess),
        needs("ai.hub", "/ai", C::clinicAccess),
        needs("ai.pick.radiograph", "/ai/pick/radiograph", C::clinicalChartRead, C::imagingRead),
        needs("ai.pick.scribe", "/ai/pick/scribe", C::clinicalChartRead, C::clinicalChartWrite),
        needs("ai.pick.pathology", "/ai/pick/pathology", C::clinicalChartRead),
        needs("ai.pick.etiology", "/ai/pick/etiology", C::clinicalChartRead),
        needs("pathology", "/pathology", C::clinicalChartRead),
        needs("pathology.history", "/pathology/history", C::clinicalChartRead),
        needs("pathology.result", "/pathology/result/:id", C::clinicalChartRead),
        needs("etiology", "/etiology", C::clinicalChartRead),
        needs("etiology.history", "/etiology/history", C::clinicalChartRead),
        needs("etiology.result", "/etiology/result/:id", C::clinicalChartRead),
        needs("patients", "/patients", C::clinicAccess),
        needs("patients.new", "/patients/new", C::patientRecordsWrite),
        needs("patients.import", "/patients/import", C::clinicSettingsWrite),
        needs("patients.profile", "/patients/:id", C::clinicAccess),
        needs("patients.edit", "/patients/:id/edit", C::patientRecordsWrite),
        needs("patients.chart", "/patients/:id/chart", C::clinicalChartRead),
        needs("patients.present", "/patients/:id/present", C::clinicalChartRead),
        needs("patients.perio", "/patients/:id/perio", C::clinicalChartRead),
        needs("patients.radiology", "/patients/:id/radiology", C::clinicalChartRead, C::imagingRead),
        needs("patients.radiology.compare", "/patients/:id/radiology/compare", C::clinicalChartRead, C::imagingRead),
        needs("patients.radiology.mounts", "/patients/:id/radiology/mounts", C::clinicalChartRead, C::imagingRead),
        needs("patients.radiology.mount", "/patients/:id/radiology/mounts/:mountId", C::clinicalChartRead, C::imagingRead),
        needs("patients.pathology", "/patients/:id/pathology", C::clinicalChartRead),
        needs("patients.etiology", "/patients/:id/etiology", C::clinicalChartRead),
        needs("patients.reminders", "/patients/:id/reminders", C::patientRecordsWrite),
        needs("patients.notes", "/patients/:id/notes", C::clinicalChartRead),
        needs("patients.consents", "/patients/:id/consents", C::patientRecordsWrite),
        needs("patients.intake", "/patients/:id/intake", C::patientRecordsWrite),
        needs("patients.forms", "/patients/:id/forms", C::patientRecordsWrite),
        needs("patients.insurance", "/patients/:id/insurance", C::patientRecordsWrite),
        needs("patients.communications", "/patients/:id/communications", C::patientRecordsWrite),
        needs("patients.documents", "/patients/:id/documents", C::patientRecordsWrite),
        needs("patients.timeline", "/patients/:id/timeline", C::clinicalChartRead),
        needs("patients.family", "/patients/:id/family", C::patientRecordsWrite),
        needs("patients.ledger", "/patients/:id/ledger", C::clinicAccess),
        needs("patients.claims", "/patients/:id/claims", C::patientRecordsWrite),
        needs("patients.paymentRequests", "/patients/:id/payment-requests", C::clinicAccess),
        needs("patients.treatmentPlans", "/patients/:id/treatment-plans", C::clinicalChartRead),
        needs("patients.treatmentPlan", "/patients/:id/treatment-plans/:planId", C::clinicalChartRead),
        needs("patients.prescriptions", "/patients/:id/prescriptions", C::clinicalChartRead),
        needs("radiology", "/radiology", C::clinicAccess, C::imagingRead),
        needs("radiology.mounts", "/radiology/mounts", C::clinicAccess, C::imagingRead),
        needs("schedule", "/schedule", C::clinicAccess),
        needs("schedule.new", "/schedule/new", C::schedulingWrite),
        needs("today", "/today", C::clinicAccess),
        needs("triage", "/triage", C::clinicAccess),
        needs("board", "/board", C::clinicAccess),
        needs("waitlist", "/waitlist", C::clinicAccess),
        needs("confirmations", "/confirmations", C::clinicAccess),
        needs("lab.cases", "/lab-cases", C::labWork),
        needs("lab.casesDue", "/lab-cases-due", C::labWork),
        needs("recalls", "/recalls", C::clinicAccess),
        needs("reactivation", "/reactivation", C::clinicAccess),
        needs("birthdays", "/birthdays", C::clinicAccess),
        needs("reminders", "/reminders", C::clinicAccess),
        needs("communications", "/communications", C::clinicAccess),
        needs("bookingLink", "/booking-link", C::clinicAccess),
        needs("reporting", "/reporting", C::reportsAll, C::clinicAccess),
        needs("reporting.insurance", "/reporting/insurance", C::reportsAll, C::clinicAccess),
        needs("insights", "/insights/:type", C::reportsAll, C::clinicAccess),
        needs("reports", "/reports", C::reportsAll, C::clinicAccess),
        needs("reports.mine", "/reports/mine", C::reportsOwn, C::clinicAccess),
        needs("inventory", "/inventory", C::clinicAccess),
        needs("audit", "/audit", C::auditRead),
        needs("providers", "/providers", C::userManagement),
        any("settings", "/settings"),
        needs("admin", "/admin", C::userManagement),
        needs("admin.team", "/admin/team", C::userManagement),
        needs("admin.roles", "/admin/roles", C::userManagement),
        needs("admin.team.permissions", "/admin/team/:memberId/permissions", C::userManagement),
        any("admin.clinic", "/admin/clinic"),
        needs("admin.devices", "/admin/devices", C::userManagement),
        needs("admin.services", "/admin/services", C::clinicSettingsWrite),
        needs("admin.forms", "/admin/forms", C::clinicSettingsWrite),
        needs("admin.insurance", "/admin/insurance", C::clinicSettingsWrite),
    };
    return surfaces;
}

std::optional<AppSurface> SurfaceRegistry::byId(const QString &id)
{
    for (const AppSurface &s : all())
        if (s.id == id)
            return s;
    return std::nullopt;
}

std::optional<AppSurface> SurfaceRegistry::match(const QString &location)
{
    const QStringList segments = AppSurface::splitRoute(location);
    int best = -1;
    const AppSurface *result = nullptr;
    for (const AppSurface &surface : all()) {
        const QStringList pattern = AppSurface::splitRoute(surface.path);
        if (pattern.isEmpty()) {
            if (segments.isEmpty() && best < 0) {
                best = 0;
                result = &surface;
            }
            continue;
        }
        if (pattern.size() > segments.size())
            continue;
        int literals = 0;
        bool matched = true;
        for (qsizetype i = 0; i < pattern.size(); ++i) {
            if (pattern[i].startsWith(QLatin1Char(':')))
                continue;
            if (pattern[i] != segments[i]) {
                matched = false;
                break;
            }
            ++literals;
        }
        if (!matched)
            continue;
        const int score = 1000 * static_cast<int>(pattern.size()) + literals;
        if (score > best) {
            best = score;
            result = &surface;
        }
    }
    if (!result)
        return std::nullopt;
    return *result;
}

} // namespace orvik
