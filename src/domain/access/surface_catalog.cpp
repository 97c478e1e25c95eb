#include "domain/access/surface_catalog.h"

#include "domain/access/access.h"
#include "domain/access/app_surface.h"
#include "domain/access/permissions.h"
#include "l10n/app_localizations.h"

namespace orvik {

namespace {

using S = AppFonts::IconStyle;
using L = AppLocalizations;

constexpr CatalogueIcon regular(const char *name)
{
    return {name, S::regular, false};
}
constexpr CatalogueIcon outlined(const char *name)
{
    return {name, S::outlined, false};
}

// The glyphs by what they show; entries that share a glyph share the constant.
constexpr CatalogueIcon kHouse = outlined("home");
constexpr CatalogueIcon kClock = regular("schedule");
constexpr CatalogueIcon kCalendar = outlined("calendar_today");
constexpr CatalogueIcon kPeople = regular("people_outline");
constexpr CatalogueIcon kFlask = outlined("science");
constexpr CatalogueIcon kStorageBox = outlined("inventory_2");
constexpr CatalogueIcon kDocument = outlined("description");
constexpr CatalogueIcon kSparklesOutline = outlined("auto_awesome");
constexpr CatalogueIcon kSparkles = regular("auto_awesome");
constexpr CatalogueIcon kDevices = regular("devices");
constexpr CatalogueIcon kScanner = outlined("scanner");
constexpr CatalogueIcon kChecklist = regular("checklist");
constexpr CatalogueIcon kSun = outlined("wb_sunny");
constexpr CatalogueIcon kColumns = outlined("view_column");
constexpr CatalogueIcon kTileGrid = outlined("grid_view");
constexpr CatalogueIcon kMicroscope = outlined("biotech");
constexpr CatalogueIcon kVirus = outlined("coronavirus");
constexpr CatalogueIcon kHistory = regular("history");
constexpr CatalogueIcon kEventRepeat = regular("event_repeat");
constexpr CatalogueIcon kCampaign = outlined("campaign");
constexpr CatalogueIcon kFactCheck = outlined("fact_check");
constexpr CatalogueIcon kCake = outlined("cake");
constexpr CatalogueIcon kPersonAdd = regular("person_add_alt");
constexpr CatalogueIcon kCalendarMonth = outlined("calendar_month");
constexpr CatalogueIcon kCalendarCheck = outlined("event_available");
constexpr CatalogueIcon kBookingLink = regular("qr_code_2");
constexpr CatalogueIcon kBell = outlined("notifications_active");
constexpr CatalogueIcon kCommunication = outlined("forum");
constexpr CatalogueIcon kUploadFile = regular("upload_file");
constexpr CatalogueIcon kDashboard = regular("insights");
constexpr CatalogueIcon kSummarySheet = outlined("summarize");
constexpr CatalogueIcon kBadge = outlined("badge");
constexpr CatalogueIcon kGroups = outlined("groups");
constexpr CatalogueIcon kLock = regular("lock_outline");
constexpr CatalogueIcon kSell = outlined("sell");
constexpr CatalogueIcon kAssignmentAdd = regular("assignment_add");
constexpr CatalogueIcon kShield = outlined("shield");
constexpr CatalogueIcon kSettings = outlined("settings");
constexpr CatalogueIcon kMedicalInformation = regular("medical_information");
constexpr CatalogueIcon kBanknotes = outlined("payments");
constexpr CatalogueIcon kAddTask = regular("add_task");
constexpr CatalogueIcon kPresenter = outlined("co_present");
constexpr CatalogueIcon kGrid = regular("grid_on");
constexpr CatalogueIcon kHeartMonitor = outlined("monitor_heart");
constexpr CatalogueIcon kMedication = outlined("medication");
constexpr CatalogueIcon kNotes = outlined("notes");
constexpr CatalogueIcon kTimeline = regular("timeline");
constexpr CatalogueIcon kNotePen = outlined("edit_note");
constexpr CatalogueIcon kRequestQuote = outlined("request_quote");
constexpr CatalogueIcon kAssignment = {"assignment", S::outlined, true};
constexpr CatalogueIcon kDraw = outlined("draw");
constexpr CatalogueIcon kFamily = regular("family_restroom");
constexpr CatalogueIcon kDocuments = outlined("folder_open");

QStringList words(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *w : list)
        out << QString::fromUtf8(w);
    return out;
}

QStringList kwDevices(const L &)
{
    return words({"device", "devices", "phone", "laptop", "revoke", "sign out"});
}
QStringList kwSensorSetup(const L &)
{
    return words({"sensor", "driver", "twain", "dicom", "setup", "xray", "x-ray", "imaging", "device"});
}
QStringList kwAi(const L &l)
{
    return QStringList{QStringLiteral("ai"), l.screenAi(), QStringLiteral("analyze"), QStringLiteral("scribe")};
}
QStringList kwAiRadiograph(const L &l)
{
    return words({"ai", "radiograph", "xray", "x-ray"}) << l.tileRadiology();
}
QStringList kwMounts(const L &l)
{
    return words({"mount", "fmx", "bitewing", "radiograph", "xray", "x-ray"}) << l.tileRadiology();
}
QStringList kwAiAnalyze(const L &l)
{
    return words({"ai", "analyze"}) << l.screenAi();
}
QStringList kwRecalls(const L &l)
{
    return QStringList{l.keywordRecallsDue()};
}
QStringList kwBookingLink(const L &)
{
    return words({"booking", "qr", "share", "link", "online", "public"});
}
QStringList kwInventory(const L &)
{
    return words({"stock", "supplies", "materials", "reorder", "موجودی", "کالا", "مواد", "ملزومات", "سفارش"});
}
QStringList kwImport(const L &)
{
    return words({"csv", "migrate", "spreadsheet", "excel"});
}
QStringList kwMyProduction(const L &l)
{
    return QStringList{l.keywordProviderProduction(), l.screenReports()};
}
QStringList kwRoles(const L &l)
{
    return words({"roles", "permissions", "access"}) << l.screenTeam();
}
QStringList kwForms(const L &l)
{
    return words({"form", "forms", "consent", "admission", "agreement", "policy", "release"}) << l.tileForms();
}
QStringList kwInsuranceReceivables(const L &)
{
    return words({"insurance", "receivable", "aging", "ar", "مطالبات", "بیمه", "طلب", "بیمه\u200Cگر"});
}
QStringList kwInsuranceContracts(const L &)
{
    return words({"insurance", "payer", "contract", "franchise", "بیمه", "قرارداد", "فرانشیز"});
}

bool surfaceVisible(const char *surfaceId)
{
    return Access::canSee(QString::fromLatin1(surfaceId));
}

} // namespace

const QList<RailEntry> &SurfaceCatalogue::rail()
{
    static const QList<RailEntry> entries{
        {"home", kHouse, &L::screenHome},
        {"today", kClock, &L::screenTodayBoard},
        {"schedule", kCalendar, &L::screenSchedule},
        {"patients", kPeople, &L::screenPatients},
        {"lab.cases", kFlask, &L::screenLabCases},
        {"inventory", kStorageBox, &L::screenInventory},
        {"reports", kDocument, &L::screenReports},
        {"ai.hub", kSparklesOutline, &L::screenAi},
    };
    return entries;
}

const QList<PaletteEntry> &SurfaceCatalogue::palette()
{
    using T = AiTool;
    static const QList<PaletteEntry> entries{
        {"nav:/home", "home", kHouse, &L::screenHome},
        {"nav:/admin/devices", "admin.devices", kDevices, &L::screenDevices, kwDevices},
        {"nav:/radiology-setup", "radiology.setup", kScanner, &L::screenSensorSetup, kwSensorSetup, true},
        {"nav:/triage", "triage", kChecklist, &L::screenWorklist},
        {"nav:/today", "today", kSun, &L::screenToday},
        {"nav:/board", "board", kColumns, &L::screenFlowBoard},
        {"nav:/ai", "ai.hub", kSparkles, &L::screenAiTools, kwAi},
        {"nav:/ai/radiograph", "radiology", kSparkles, &L::screenAnalyzeWithAi, kwAiRadiograph, false, T::radiograph},
        {"nav:/radiology/mounts", "radiology.mounts", kTileGrid, &L::screenMounts, kwMounts},
        {"nav:/pathology", "pathology", kMicroscope, &L::screenPathology, kwAiAnalyze, false, T::pathology},
        {"nav:/etiology", "etiology", kVirus, &L::screenEtiology, kwAiAnalyze, false, T::etiology},
        {"nav:/pathology/history", "pathology.history", kHistory, &L::screenPathologyHistory, kwAiAnalyze},
        {"nav:/etiology/history", "etiology.history", kHistory, &L::screenEtiologyHistory, kwAiAnalyze},
        {"nav:/recalls", "recalls", kEventRepeat, &L::screenRecalls, kwRecalls},
        {"nav:/reactivation", "reactivation", kCampaign, &L::screenReactivation},
        {"nav:/confirmations", "confirmations", kFactCheck, &L::screenConfirmations},
        {"nav:/birthdays", "birthdays", kCake, &L::screenBirthdays},
        {"nav:/lab-cases-due", "lab.casesDue", kFlask, &L::screenLabCasesDue},
        {"nav:/patients", "patients", kPeople, &L::screenViewPatients},
        {"nav:/patients/new", "patients.new", kPersonAdd, &L::screenAddPatient},
        {"nav:/schedule", "schedule", kCalendarMonth, &L::screenViewSchedule},
        {"nav:/waitlist", "waitlist", kCalendarCheck, &L::screenWaitlist},
        {"nav:/booking-link", "bookingLink", kBookingLink, &L::screenBookingLink, kwBookingLink},
        {"nav:/reminders", "reminders", kBell, &L::screenReminders},
        {"nav:/communications", "communications", kCommunication, &L::screenCommunicationLog},
        {"nav:/lab-cases", "lab.cases", kFlask, &L::screenLabCases},
        {"nav:/inventory", "inventory", kStorageBox, &L::screenInventory, kwInventory},
        {"nav:/patients/import", "patients.import", kUploadFile, &L::screenImportPatients, kwImport},
        {"nav:/reporting", "reporting", kDashboard, &L::screenPracticeDashboard},
        {"nav:/reports", "reports", kSummarySheet, &L::screenReports},
        {"nav:/reports/mine", "reports.mine", kBadge, &L::screenMyProduction, kwMyProduction},
        {"nav:/providers", "providers", kBadge, &L::screenProviders},
        {"nav:/audit", "audit", kFactCheck, &L::screenAuditLog},
        {"nav:/admin/team", "admin.team", kGroups, &L::screenTeam},
        {"nav:/admin/roles", "admin.roles", kLock, &L::screenRoles, kwRoles},
        {"nav:/admin/services", "admin.services", kSell, &L::screenServicesFees},
        {"nav:/admin/forms", "admin.forms", kAssignmentAdd, &L::screenFormTemplates, kwForms},
        {"nav:/reporting/insurance", "reporting.insurance", kShield, &L::screenInsuranceReceivables,
         kwInsuranceReceivables},
        {"nav:/admin/insurance", "admin.insurance", kShield, &L::screenInsuranceContracts, kwInsuranceContracts},
        {"nav:/admin/clinic", "admin.clinic", kSettings, &L::screenSettings},
    };
    return entries;
}

const QList<ProfileTile> &SurfaceCatalogue::profileTiles()
{
    using P = ProfileSection;
    using A = ProfileAction;
    using T = AiTool;
    constexpr std::nullopt_t none = std::nullopt;
    static const QList<ProfileTile> tiles{
        {P::primary, "patients.profile", kCalendarCheck, &L::tileBookAppointment, A::book},
        {P::primary, "patients.chart", kMedicalInformation, &L::tileToothChart},
        {P::primary, "patients.ledger", kBanknotes, &L::tileTakePayment, A::takePayment},
        {P::primary, "patients.treatmentPlans", kAddTask, &L::tileStartTreatment},
        {P::clinical, "patients.present", kPresenter, &L::tilePresentPlan},
        {P::clinical, "patients.perio", kGrid, &L::tilePerioCharting},
        {P::clinical, "patients.radiology", kHeartMonitor, &L::tileRadiology},
        {P::clinical, "patients.prescriptions", kMedication, &L::tilePrescriptions},
        {P::clinical, "patients.notes", kNotes, &L::tileClinicalNotes},
        {P::clinical, "patients.timeline", kTimeline, &L::tileTimeline},
        {P::ai, "patients.radiology", kHeartMonitor, &L::tileAnalyzeXray, none, T::radiograph},
        {P::ai, "patients.notes", kNotePen, &L::tileDraftNote, none, T::scribe, Capability::clinicalChartWrite, "new=1"},
        {P::ai, "patients.etiology", kVirus, &L::tileInvestigateCause, none, T::etiology},
        {P::ai, "patients.pathology", kMicroscope, &L::tileAnalyzePathology, none, T::pathology},
        {P::ai, "patients.chart", kSummarySheet, &L::tilePatientSummary, A::aiSummary, T::summary},
        {P::administrative, "patients.claims", kShield, &L::tileInsuranceClaims},
        {P::administrative, "patients.insurance", kShield, &L::tileInsurance},
        {P::administrative, "patients.paymentRequests", kRequestQuote, &L::tilePaymentRequests},
        {P::administrative, "patients.reminders", kBell, &L::screenReminders},
        {P::administrative, "patients.forms", kAssignmentAdd, &L::tileForms},
        {P::administrative, "patients.intake", kAssignment, &L::tileIntakeForms},
        {P::administrative, "patients.consents", kDraw, &L::tileConsents},
        {P::administrative, "patients.family", kFamily, &L::tileFamily},
        {P::administrative, "patients.communications", kCommunication, &L::screenCommunicationLog},
        {P::administrative, "patients.documents", kDocuments, &L::tileDocuments},
    };
    return tiles;
}

QString surfaceRoute(const QString &surfaceId, const std::optional<QString> &patientId)
{
    const auto surface = SurfaceRegistry::byId(surfaceId);
    if (!surface)
        return QStringLiteral("/home");
    QString route = surface->path;
    if (patientId) {
        const qsizetype at = route.indexOf(QStringLiteral(":id"));
        if (at >= 0)
            route.replace(at, 3, *patientId);
    }
    return route;
}

QList<RudodazaNavDestination> railFor()
{
    QList<RudodazaNavDestination> out;
    for (const RailEntry &entry : SurfaceCatalogue::rail()) {
        if (!surfaceVisible(entry.surfaceId))
            continue;
        out.append({entry.icon, entry.label, surfaceRoute(QString::fromLatin1(entry.surfaceId))});
    }
    return out;
}

QList<PaletteCommandData> paletteFor(const AppLocalizations &l10n, bool includeSetup)
{
    QList<PaletteCommandData> out;
    for (const PaletteEntry &entry : SurfaceCatalogue::palette()) {
        if (entry.setupEntry && !includeSetup)
            continue;
        if (entry.aiTool && !aiToolAvailable(*entry.aiTool))
            continue;
        if (!surfaceVisible(entry.surfaceId))
            continue;
        out.append({QString::fromLatin1(entry.id), entry.icon, (l10n.*entry.label)(),
                    surfaceRoute(QString::fromLatin1(entry.surfaceId)),
                    entry.keywords ? entry.keywords(l10n) : QStringList()});
    }
    return out;
}

QList<PaletteCommandData> visiblePalette(const AppLocalizations &l10n)
{
    return paletteFor(l10n, true);
}

QList<ProfileTile> profileTilesFor(ProfileSection section, const std::function<bool(Capability)> &test)
{
    QList<ProfileTile> out;
    for (const ProfileTile &tile : SurfaceCatalogue::profileTiles()) {
        if (tile.section != section)
            continue;
        if (!Access::canSeeAnyScope(QString::fromLatin1(tile.surfaceId)))
            continue;
        if (tile.aiTool && !aiToolAvailable(*tile.aiTool))
            continue;
        if (tile.capability && !(test && test(*tile.capability)))
            continue;
        out.append(tile);
    }
    return out;
}

QList<ProfileTile> visibleProfileTiles(ProfileSection section)
{
    return profileTilesFor(section, [](Capability c) { return Permissions::can(c, {.ignoreScope = true}); });
}

QString profileTileRoute(const ProfileTile &tile, const QString &patientId)
{
    QString route = surfaceRoute(QString::fromLatin1(tile.surfaceId), patientId);
    if (tile.query)
        route += QLatin1Char('?') + QString::fromLatin1(tile.query);
    return route;
}

QString alertRoute(AlertKind kind, const QJsonObject &args, const std::optional<QString> &entityId,
                   const std::optional<QString> &patientId)
{
    return AlertCatalog::routeOf(kind, args, entityId, patientId, [](const QString &surfaceId) -> std::optional<QString> {
        return surfaceRoute(surfaceId);
    });
}

} // namespace orvik
