#pragma once

// The screen catalogue transcribed from the product's own tables (Persian as written there, without the
// zero-width non-joiners the catalogue texts restore).

#include "domain/access/surface_catalog.h"

#include <optional>

namespace orvik::test {

using C = Capability;
using T = AiTool;
using P = ProfileSection;
using A = ProfileAction;

struct SurfaceRow {
    const char *id;
    const char *route;
    bool isPublic;
    std::optional<Capability> requires_;
    std::optional<Capability> alsoRequires;
};
struct RailRow {
    const char *surfaceId;
    const char *en;
    const char *fa;
};
struct PaletteRow {
    const char *id;
    const char *surfaceId;
    const char *en;
    const char *fa;
    std::initializer_list<const char *> keywordsEn;
    std::initializer_list<const char *> keywordsFa;
    bool setupEntry;
    std::optional<AiTool> aiTool;
};
struct TileRow {
    ProfileSection section;
    const char *surfaceId;
    const char *en;
    const char *fa;
    std::optional<ProfileAction> action;
    std::optional<AiTool> aiTool;
    std::optional<Capability> capability;
    const char *query;
};

// The catalogue as written down for the product: id, route, public, requires, also requires.
inline const SurfaceRow kSurfaceRows[] = {
    {"root", "/", true, std::nullopt, std::nullopt},
    {"onboarding.language", "/language", true, std::nullopt, std::nullopt},
    {"auth.login", "/login", true, std::nullopt, std::nullopt},
    {"auth.emailConfirmation", "/email-confirmation", true, std::nullopt, std::nullopt},
    {"auth.forgotPassword", "/forgot-password", true, std::nullopt, std::nullopt},
    {"gate.deviceBlocked", "/device-blocked", true, std::nullopt, std::nullopt},
    {"gate.deviceNotReady", "/device-not-ready", true, std::nullopt, std::nullopt},
    {"gate.updateRequired", "/update-required", true, std::nullopt, std::nullopt},
    {"auth.changePassword", "/change-password", true, std::nullopt, std::nullopt},
    {"onboarding.createClinic", "/onboarding/create-clinic", true, std::nullopt, std::nullopt},
    {"onboarding.setup", "/onboarding/setup", false, C::clinicSettingsWrite, std::nullopt},
    {"home", "/home", false, std::nullopt, std::nullopt},
    {"alerts", "/alerts", false, C::clinicAccess, std::nullopt},
    {"radiology.setup", "/radiology-setup", false, C::clinicAccess, std::nullopt},
    {"ai.hub", "/ai", false, C::clinicAccess, std::nullopt},
    {"ai.pick.radiograph", "/ai/pick/radiograph", false, C::clinicalChartRead, C::imagingRead},
    {"ai.pick.scribe", "/ai/pick/scribe", false, C::clinicalChartRead, C::clinicalChartWrite},
    {"ai.pick.pathology", "/ai/pick/pathology", false, C::clinicalChartRead, std::nullopt},
    {"ai.pick.etiology", "/ai/pick/etiology", false, C::clinicalChartRead, std::nullopt},
    {"pathology", "/pathology", false, C::clinicalChartRead, std::nullopt},
    {"pathology.history", "/pathology/history", false, C::clinicalChartRead, std::nullopt},
    {"pathology.result", "/pathology/result/:id", false, C::clinicalChartRead, std::nullopt},
    {"etiology", "/etiology", false, C::clinicalChartRead, std::nullopt},
    {"etiology.history", "/etiology/history", false, C::clinicalChartRead, std::nullopt},
    {"etiology.result", "/etiology/result/:id", false, C::clinicalChartRead, std::nullopt},
    {"patients", "/patients", false, C::clinicAccess, std::nullopt},
    {"patients.new", "/patients/new", false, C::patientRecordsWrite, std::nullopt},
    {"patients.import", "/patients/import", false, C::clinicSettingsWrite, std::nullopt},
    {"patients.profile", "/patients/:id", false, C::clinicAccess, std::nullopt},
    {"patients.edit", "/patients/:id/edit", false, C::patientRecordsWrite, std::nullopt},
    {"patients.chart", "/patients/:id/chart", false, C::clinicalChartRead, std::nullopt},
    {"patients.present", "/patients/:id/present", false, C::clinicalChartRead, std::nullopt},
    {"patients.perio", "/patients/:id/perio", false, C::clinicalChartRead, std::nullopt},
    {"patients.radiology", "/patients/:id/radiology", false, C::clinicalChartRead, C::imagingRead},
    {"patients.radiology.compare", "/patients/:id/radiology/compare", false, C::clinicalChartRead, C::imagingRead},
    {"patients.radiology.mounts", "/patients/:id/radiology/mounts", false, C::clinicalChartRead, C::imagingRead},
    {"patients.radiology.mount", "/patients/:id/radiology/mounts/:mountId", false, C::clinicalChartRead, C::imagingRead},
    {"patients.pathology", "/patients/:id/pathology", false, C::clinicalChartRead, std::nullopt},
    {"patients.etiology", "/patients/:id/etiology", false, C::clinicalChartRead, std::nullopt},
    {"patients.reminders", "/patients/:id/reminders", false, C::patientRecordsWrite, std::nullopt},
    {"patients.notes", "/patients/:id/notes", false, C::clinicalChartRead, std::nullopt},
    {"patients.consents", "/patients/:id/consents", false, C::patientRecordsWrite, std::nullopt},
    {"patients.intake", "/patients/:id/intake", false, C::patientRecordsWrite, std::nullopt},
    {"patients.forms", "/patients/:id/forms", false, C::patientRecordsWrite, std::nullopt},
    {"patients.insurance", "/patients/:id/insurance", false, C::patientRecordsWrite, std::nullopt},
    {"patients.communications", "/patients/:id/communications", false, C::patientRecordsWrite, std::nullopt},
    {"patients.documents", "/patients/:id/documents", false, C::patientRecordsWrite, std::nullopt},
    {"patients.timeline", "/patients/:id/timeline", false, C::clinicalChartRead, std::nullopt},
    {"patients.family", "/patients/:id/family", false, C::patientRecordsWrite, std::nullopt},
    {"patients.ledger", "/patients/:id/ledger", false, C::clinicAccess, std::nullopt},
    {"patients.claims", "/patients/:id/claims", false, C::patientRecordsWrite, std::nullopt},
    {"patients.paymentRequests", "/patients/:id/payment-requests", false, C::clinicAccess, std::nullopt},
    {"patients.treatmentPlans", "/patients/:id/treatment-plans", false, C::clinicalChartRead, std::nullopt},
    {"patients.treatmentPlan", "/patients/:id/treatment-plans/:planId", false, C::clinicalChartRead, std::nullopt},
    {"patients.prescriptions", "/patients/:id/prescriptions", false, C::clinicalChartRead, std::nullopt},
    {"radiology", "/radiology", false, C::clinicAccess, C::imagingRead},
    {"radiology.mounts", "/radiology/mounts", false, C::clinicAccess, C::imagingRead},
    {"schedule", "/schedule", false, C::clinicAccess, std::nullopt},
    {"schedule.new", "/schedule/new", false, C::schedulingWrite, std::nullopt},
    {"today", "/today", false, C::clinicAccess, std::nullopt},
    {"triage", "/triage", false, C::clinicAccess, std::nullopt},
    {"board", "/board", false, C::clinicAccess, std::nullopt},
    {"waitlist", "/waitlist", false, C::clinicAccess, std::nullopt},
    {"confirmations", "/confirmations", false, C::clinicAccess, std::nullopt},
    {"lab.cases", "/lab-cases", false, C::labWork, std::nullopt},
    {"lab.casesDue", "/lab-cases-due", false, C::labWork, std::nullopt},
    {"recalls", "/recalls", false, C::clinicAccess, std::nullopt},
    {"reactivation", "/reactivation", false, C::clinicAccess, std::nullopt},
    {"birthdays", "/birthdays", false, C::clinicAccess, std::nullopt},
    {"reminders", "/reminders", false, C::clinicAccess, std::nullopt},
    {"communications", "/communications", false, C::clinicAccess, std::nullopt},
    {"bookingLink", "/booking-link", false, C::clinicAccess, std::nullopt},
    {"reporting", "/reporting", false, C::reportsAll, C::clinicAccess},
    {"reporting.insurance", "/reporting/insurance", false, C::reportsAll, C::clinicAccess},
    {"insights", "/insights/:type", false, C::reportsAll, C::clinicAccess},
    {"reports", "/reports", false, C::reportsAll, C::clinicAccess},
    {"reports.mine", "/reports/mine", false, C::reportsOwn, C::clinicAccess},
    {"inventory", "/inventory", false, C::clinicAccess, std::nullopt},
    {"audit", "/audit", false, C::auditRead, std::nullopt},
    {"providers", "/providers", false, C::userManagement, std::nullopt},
    {"settings", "/settings", false, std::nullopt, std::nullopt},
    {"admin", "/admin", false, C::userManagement, std::nullopt},
    {"admin.team", "/admin/team", false, C::userManagement, std::nullopt},
    {"admin.roles", "/admin/roles", false, C::userManagement, std::nullopt},
    {"admin.team.permissions", "/admin/team/:memberId/permissions", false, C::userManagement, std::nullopt},
    {"admin.clinic", "/admin/clinic", false, std::nullopt, std::nullopt},
    {"admin.devices", "/admin/devices", false, C::userManagement, std::nullopt},
    {"admin.services", "/admin/services", false, C::clinicSettingsWrite, std::nullopt},
    {"admin.forms", "/admin/forms", false, C::clinicSettingsWrite, std::nullopt},
    {"admin.insurance", "/admin/insurance", false, C::clinicSettingsWrite, std::nullopt},
};
inline const RailRow kRailRows[] = {
    {"home", "Home", "خانه"},
    {"today", "Today board", "برد امروز"},
    {"schedule", "Schedule", "زمانبندی"},
    {"patients", "Patients", "بیماران"},
    {"lab.cases", "Lab Cases", "کارهای لابراتوار"},
    {"inventory", "Inventory", "انبار"},
    {"reports", "Reports", "گزارشها"},
    {"ai.hub", "AI", "هوش مصنوعی"},
};
inline const PaletteRow kPaletteRows[] = {
    {"nav:/home", "home", "Home", "خانه", {}, {}, false, std::nullopt},
    {"nav:/admin/devices", "admin.devices", "Devices", "دستگاهها", {"device", "devices", "phone", "laptop", "revoke", "sign out"}, {"device", "devices", "phone", "laptop", "revoke", "sign out"}, false, std::nullopt},
    {"nav:/radiology-setup", "radiology.setup", "Set up an imaging device", "راهاندازی دستگاه تصویربرداری", {"sensor", "driver", "twain", "dicom", "setup", "xray", "x-ray", "imaging", "device"}, {"sensor", "driver", "twain", "dicom", "setup", "xray", "x-ray", "imaging", "device"}, true, std::nullopt},
    {"nav:/triage", "triage", "Worklist", "فهرست کارها", {}, {}, false, std::nullopt},
    {"nav:/today", "today", "Today", "امروز", {}, {}, false, std::nullopt},
    {"nav:/board", "board", "Flow board", "تابلوی جریان", {}, {}, false, std::nullopt},
    {"nav:/ai", "ai.hub", "AI tools", "ابزارهای هوش مصنوعی", {"ai", "AI", "analyze", "scribe"}, {"ai", "هوش مصنوعی", "analyze", "scribe"}, false, std::nullopt},
    {"nav:/ai/radiograph", "radiology", "Analyze with AI", "تحلیل با هوش مصنوعی", {"ai", "radiograph", "xray", "x-ray", "Radiology"}, {"ai", "radiograph", "xray", "x-ray", "رادیولوژی"}, false, T::radiograph},
    {"nav:/radiology/mounts", "radiology.mounts", "Mounts", "مونتاژ فیلمها", {"mount", "fmx", "bitewing", "radiograph", "xray", "x-ray", "Radiology"}, {"mount", "fmx", "bitewing", "radiograph", "xray", "x-ray", "رادیولوژی"}, false, std::nullopt},
    {"nav:/pathology", "pathology", "Pathology", "پاتولوژی", {"ai", "analyze", "AI"}, {"ai", "analyze", "هوش مصنوعی"}, false, T::pathology},
    {"nav:/etiology", "etiology", "Etiology", "علتشناسی", {"ai", "analyze", "AI"}, {"ai", "analyze", "هوش مصنوعی"}, false, T::etiology},
    {"nav:/pathology/history", "pathology.history", "Pathology history", "تاریخچهٔ پاتولوژی", {"ai", "analyze", "AI"}, {"ai", "analyze", "هوش مصنوعی"}, false, std::nullopt},
    {"nav:/etiology/history", "etiology.history", "Etiology history", "تاریخچهٔ عوامل بیماری", {"ai", "analyze", "AI"}, {"ai", "analyze", "هوش مصنوعی"}, false, std::nullopt},
    {"nav:/recalls", "recalls", "Recalls", "یادآوری مراجعه", {"Recalls due"}, {"موعد مراجعهها"}, false, std::nullopt},
    {"nav:/reactivation", "reactivation", "Reactivation", "بازگرداندن بیمار", {}, {}, false, std::nullopt},
    {"nav:/confirmations", "confirmations", "Confirmations", "تأیید نوبتها", {}, {}, false, std::nullopt},
    {"nav:/birthdays", "birthdays", "Birthdays", "تولدها", {}, {}, false, std::nullopt},
    {"nav:/lab-cases-due", "lab.casesDue", "Lab cases due back", "موعد برگشت از لابراتوار", {}, {}, false, std::nullopt},
    {"nav:/patients", "patients", "View patients", "مشاهدهٔ بیماران", {}, {}, false, std::nullopt},
    {"nav:/patients/new", "patients.new", "Add patient", "افزودن بیمار", {}, {}, false, std::nullopt},
    {"nav:/schedule", "schedule", "View Schedule", "دیدن برنامه", {}, {}, false, std::nullopt},
    {"nav:/waitlist", "waitlist", "Waitlist", "فهرست انتظار", {}, {}, false, std::nullopt},
    {"nav:/booking-link", "bookingLink", "Booking link", "لینک نوبتدهی", {"booking", "qr", "share", "link", "online", "public"}, {"booking", "qr", "share", "link", "online", "public"}, false, std::nullopt},
    {"nav:/reminders", "reminders", "Reminders", "یادآوریها", {}, {}, false, std::nullopt},
    {"nav:/communications", "communications", "Communication log", "گزارش ارتباطات", {}, {}, false, std::nullopt},
    {"nav:/lab-cases", "lab.cases", "Lab Cases", "کارهای لابراتوار", {}, {}, false, std::nullopt},
    {"nav:/inventory", "inventory", "Inventory", "انبار", {"stock", "supplies", "materials", "reorder", "موجودی", "کالا", "مواد", "ملزومات", "سفارش"}, {"stock", "supplies", "materials", "reorder", "موجودی", "کالا", "مواد", "ملزومات", "سفارش"}, false, std::nullopt},
    {"nav:/patients/import", "patients.import", "Import patients", "درونریزی بیماران", {"csv", "migrate", "spreadsheet", "excel"}, {"csv", "migrate", "spreadsheet", "excel"}, false, std::nullopt},
    {"nav:/reporting", "reporting", "Practice Dashboard", "داشبورد مطب", {}, {}, false, std::nullopt},
    {"nav:/reports", "reports", "Reports", "گزارشها", {}, {}, false, std::nullopt},
    {"nav:/reports/mine", "reports.mine", "My production", "کارکرد من", {"Provider production", "Reports"}, {"کارکرد درمانگران", "گزارشها"}, false, std::nullopt},
    {"nav:/providers", "providers", "Providers", "پزشکان", {}, {}, false, std::nullopt},
    {"nav:/audit", "audit", "Audit log", "گزارش فعالیت", {}, {}, false, std::nullopt},
    {"nav:/admin/team", "admin.team", "Team", "تیم", {}, {}, false, std::nullopt},
    {"nav:/admin/roles", "admin.roles", "Roles & permissions", "نقشها و دسترسیها", {"roles", "permissions", "access", "Team"}, {"roles", "permissions", "access", "تیم"}, false, std::nullopt},
    {"nav:/admin/services", "admin.services", "Services & fees", "خدمات و تعرفهها", {}, {}, false, std::nullopt},
    {"nav:/admin/forms", "admin.forms", "Form templates", "قالبهای فرم", {"form", "forms", "consent", "admission", "agreement", "policy", "release", "Forms"}, {"form", "forms", "consent", "admission", "agreement", "policy", "release", "فرمها"}, false, std::nullopt},
    {"nav:/reporting/insurance", "reporting.insurance", "Insurance receivables", "طلب از بیمهگرها", {"insurance", "receivable", "aging", "ar", "مطالبات", "بیمه", "طلب", "بیمهگر"}, {"insurance", "receivable", "aging", "ar", "مطالبات", "بیمه", "طلب", "بیمهگر"}, false, std::nullopt},
    {"nav:/admin/insurance", "admin.insurance", "Insurance contracts", "قراردادهای بیمه", {"insurance", "payer", "contract", "franchise", "بیمه", "قرارداد", "فرانشیز"}, {"insurance", "payer", "contract", "franchise", "بیمه", "قرارداد", "فرانشیز"}, false, std::nullopt},
    {"nav:/admin/clinic", "admin.clinic", "Settings", "تنظیمات", {}, {}, false, std::nullopt},
};
inline const TileRow kTileRows[] = {
    {P::primary, "patients.profile", "Book Appointment", "ثبت نوبت", A::book, std::nullopt, std::nullopt, nullptr},
    {P::primary, "patients.chart", "Tooth chart", "چارت دندان", std::nullopt, std::nullopt, std::nullopt, nullptr},
    {P::primary, "patients.ledger", "Take payment", "دریافت پرداخت", A::takePayment, std::nullopt, std::nullopt, nullptr},
    {P::primary, "patients.treatmentPlans", "Start treatment", "شروع درمان", std::nullopt, std::nullopt, std::nullopt, nullptr},
    {P::clinical, "patients.present", "Present the plan", "ارائه طرح درمان", std::nullopt, std::nullopt, std::nullopt, nullptr},
    {P::clinical, "patients.perio", "Periodontal Charting", "چارت پریودنتال", std::nullopt, std::nullopt, std::nullopt, nullptr},
    {P::clinical, "patients.radiology", "Radiology", "رادیولوژی", std::nullopt, std::nullopt, std::nullopt, nullptr},
    {P::clinical, "patients.prescriptions", "Prescriptions", "نسخهها", std::nullopt, std::nullopt, std::nullopt, nullptr},
    {P::clinical, "patients.notes", "Clinical notes", "یادداشتهای بالینی", std::nullopt, std::nullopt, std::nullopt, nullptr},
    {P::clinical, "patients.timeline", "Timeline", "خط زمانی", std::nullopt, std::nullopt, std::nullopt, nullptr},
    {P::ai, "patients.radiology", "Analyze X-ray", "تحلیل رادیوگرافی", std::nullopt, T::radiograph, std::nullopt, nullptr},
    {P::ai, "patients.notes", "Draft note", "نگارش یادداشت", std::nullopt, T::scribe, C::clinicalChartWrite, "new=1"},
    {P::ai, "patients.etiology", "Investigate cause", "بررسی علت", std::nullopt, T::etiology, std::nullopt, nullptr},
    {P::ai, "patients.pathology", "Analyze pathology", "تحلیل پاتولوژی", std::nullopt, T::pathology, std::nullopt, nullptr},
    {P::ai, "patients.chart", "Patient summary", "خلاصه بیمار", A::aiSummary, T::summary, std::nullopt, nullptr},
    {P::administrative, "patients.claims", "Insurance Claims", "مطالبات بیمه", std::nullopt, std::nullopt, std::nullopt, nullptr},
    {P::administrative, "patients.insurance", "Insurance", "پوشش بیمه", std::nullopt, std::nullopt, std::nullopt, nullptr},
    {P::administrative, "patients.paymentRequests", "Payment requests", "درخواستهای پرداخت", std::nullopt, std::nullopt, std::nullopt, nullptr},
    {P::administrative, "patients.reminders", "Reminders", "یادآوریها", std::nullopt, std::nullopt, std::nullopt, nullptr},
    {P::administrative, "patients.forms", "Forms", "فرمها", std::nullopt, std::nullopt, std::nullopt, nullptr},
    {P::administrative, "patients.intake", "Intake forms", "فرمهای پذیرش", std::nullopt, std::nullopt, std::nullopt, nullptr},
    {P::administrative, "patients.consents", "Consents", "رضایتنامهها", std::nullopt, std::nullopt, std::nullopt, nullptr},
    {P::administrative, "patients.family", "Family", "خانواده", std::nullopt, std::nullopt, std::nullopt, nullptr},
    {P::administrative, "patients.communications", "Communication log", "گزارش ارتباطات", std::nullopt, std::nullopt, std::nullopt, nullptr},
    {P::administrative, "patients.documents", "Documents", "اسناد", std::nullopt, std::nullopt, std::nullopt, nullptr},
};

} // namespace orvik::test
