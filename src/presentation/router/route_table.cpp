#include "presentation/router/route_table.h"

#include "l10n/app_localizations.h"

#include <QUrl>
#include <QUrlQuery>
#include <QWidget>

namespace orvik {

namespace {

using Args = RouteDef::Arguments;
using Prompt = QString (AppLocalizations::*)() const;

QStringList segmentsOf(const QString &path)
{
    return path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

RouteDef page(const char *pattern, const char *pageClass, Args arguments = {}, std::vector<RouteDef> children = {})
{
    return RouteDef{QString::fromLatin1(pattern), QString::fromLatin1(pageClass), false, std::move(arguments),
                    std::move(children)};
}

RouteDef keyedPage(const char *pattern, const char *pageClass, Args arguments, std::vector<RouteDef> children = {})
{
    RouteDef route = page(pattern, pageClass, std::move(arguments), std::move(children));
    route.keyed = true;
    return route;
}

RouteDef redirect(const char *pattern)
{
    return RouteDef{QString::fromLatin1(pattern), {}, false, {}, {}};
}

// --- argument setters ---

// The named path parameter becomes the named argument.
Args fromPath(const char *parameter, const char *argument)
{
    const QString p = QString::fromLatin1(parameter);
    const QString a = QString::fromLatin1(argument);
    return [p, a](PageArguments &args, const QWidget *) { args.values.insert(a, args.pathParameter(p)); };
}

Args patientId()
{
    return fromPath("id", "id");
}

// The patient id, then the named query parameters (absent: none).
Args patientWithQuery(std::vector<std::pair<const char *, const char *>> queryToArgument)
{
    return [queryToArgument](PageArguments &args, const QWidget *) {
        args.values.insert(QStringLiteral("id"), args.pathParameter(QStringLiteral("id")));
        for (const auto &[query, argument] : queryToArgument) {
            if (const auto value = args.query(QString::fromLatin1(query)))
                args.values.insert(QString::fromLatin1(argument), *value);
        }
    };
}

Args communicationLog(bool forPatient)
{
    return [forPatient](PageArguments &args, const QWidget *) {
        if (forPatient)
            args.values.insert(QStringLiteral("id"), args.pathParameter(QStringLiteral("id")));
        args.values.insert(QStringLiteral("pageSize"), 100);
    };
}

Args fixed(const char *argument, const char *value)
{
    const QString a = QString::fromLatin1(argument);
    const QString v = QString::fromLatin1(value);
    return [a, v](PageArguments &args, const QWidget *) { args.values.insert(a, v); };
}

Args extraText(const char *argument, bool emptyWhenAbsent)
{
    const QString a = QString::fromLatin1(argument);
    return [a, emptyWhenAbsent](PageArguments &args, const QWidget *) {
        if (args.extra.isValid() && !args.extra.isNull() && args.extra.canConvert<QString>())
            args.values.insert(a, args.extra.toString());
        else if (emptyWhenAbsent)
            args.values.insert(a, QString());
    };
}

Args waitlistSlot()
{
    return [](PageArguments &args, const QWidget *) {
        const auto slot = args.query(QStringLiteral("slot"));
        if (!slot)
            return;
        QDateTime at = QDateTime::fromString(*slot, Qt::ISODateWithMs);
        if (!at.isValid())
            at = QDateTime::fromString(*slot, Qt::ISODate);
        if (at.isValid())
            args.values.insert(QStringLiteral("slot"), at);
    };
}

Args clinicalNotes()
{
    return [](PageArguments &args, const QWidget *) {
        args.values.insert(QStringLiteral("id"), args.pathParameter(QStringLiteral("id")));
        if (const auto note = args.query(QStringLiteral("note")))
            args.values.insert(QStringLiteral("note"), *note);
        args.values.insert(QStringLiteral("openNew"), args.query(QStringLiteral("new")) == QStringLiteral("1"));
    };
}

// A patient picker: the prompt in the active language and the location for the chosen patient.
Args picker(Prompt prompt, const char *before, const char *after)
{
    const QString head = QString::fromLatin1(before);
    const QString tail = QString::fromLatin1(after);
    return [prompt, head, tail](PageArguments &args, const QWidget *context) {
        const auto l10n = AppLocalizations::of(context);
        args.values.insert(QStringLiteral("prompt"), (l10n.get()->*prompt)());
        args.destination = [head, tail](const QString &patient) {
            return head + encodeLocationComponent(patient) + tail;
        };
    };
}

std::vector<RouteDef> pickerChildrenOfAi()
{
    return {
        page("pick/radiograph", "AiPatientPickerPage",
             picker(&AppLocalizations::pickPatientForRadiograph, "/patients/", "/radiology")),
        page("pick/scribe", "AiPatientPickerPage",
             picker(&AppLocalizations::pickPatientForScribe, "/patients/", "/notes?new=1")),
        page("pick/pathology", "AiPatientPickerPage",
             picker(&AppLocalizations::pickPatientForPathology, "/patients/", "/pathology")),
        page("pick/etiology", "AiPatientPickerPage",
             picker(&AppLocalizations::pickPatientForEtiology, "/patients/", "/etiology")),
    };
}

std::vector<RouteDef> patientRoutes()
{
    return {
        keyedPage("edit", "PatientFormPage", patientId()),
        keyedPage("chart", "OdontogramPage", patientId()),
        keyedPage("present", "PresentPlanPage", patientId()),
        keyedPage("perio", "PerioPage", patientId()),
        keyedPage("radiology", "RadiologyPage", patientWithQuery({{"mount", "mount"}})),
        keyedPage("radiology/compare", "RadiographComparePage", patientWithQuery({{"a", "a"}, {"b", "b"}})),
        keyedPage("radiology/mounts", "RadiographMountsPage", patientId()),
        keyedPage("radiology/mounts/:mountId", "MountEditorPage", fromPath("mountId", "mountId")),
        keyedPage("pathology", "PathologyPage", patientId()),
        keyedPage("etiology", "EtiologyPage", patientId()),
        keyedPage("reminders", "RemindersPage", patientId()),
        keyedPage("notes", "ClinicalNotesPage", clinicalNotes()),
        keyedPage("consents", "ConsentPage", patientId()),
        keyedPage("intake", "IntakeFormPage", patientId()),
        keyedPage("forms", "PatientFormsPage", patientId()),
        keyedPage("insurance", "PatientInsurancePage", patientId()),
        keyedPage("communications", "CommunicationLogPage", communicationLog(true)),
        keyedPage("documents", "PatientDocumentsPage", patientId()),
        keyedPage("timeline", "PatientTimelinePage", patientId()),
        keyedPage("family", "FamilyPage", patientId()),
        keyedPage("ledger", "LedgerPage", patientId()),
        keyedPage("claims", "ClaimPage", patientId()),
        keyedPage("payment-requests", "PaymentRequestsPage", patientId()),
        keyedPage("treatment-plans", "TreatmentPlanPage", patientId(),
                  {keyedPage(":planId", "PlanDetailPage",
                             [](PageArguments &args, const QWidget *) {
                                 args.values.insert(QStringLiteral("id"), args.pathParameter(QStringLiteral("id")));
                                 args.values.insert(QStringLiteral("planId"),
                                                    args.pathParameter(QStringLiteral("planId")));
                             })}),
        keyedPage("prescriptions", "PrescriptionPage", patientId()),
    };
}

std::vector<RouteDef> buildRoutes()
{
    return {
        redirect("/"),
        page("/language", "ChooseLanguagePage"),
        page("/login", "LoginPage"),
        page("/email-confirmation", "EmailConfirmationPage", extraText("email", true)),
        page("/forgot-password", "ForgotPasswordPage", extraText("initialEmail", false)),
        page("/device-blocked", "DeviceBlockedPage"),
        page("/device-not-ready", "DeviceNotReadyPage"),
        page("/update-required", "ForceUpdatePage"),
        page("/change-password", "ChangePasswordPage"),
        page("/onboarding/create-clinic", "CreateClinicPage"),
        page("/onboarding/setup", "SetupWizardPage"),
        page("/home", "RudodazaHomePage"),
        page("/alerts", "AlertCenterPage"),
        page("/radiology-setup", "SensorSetupPage"),
        page("/ai", "AiHubPage", {}, pickerChildrenOfAi()),
        page("/pathology", "PathologyPage", {},
             {page("history", "PathologyHistoryPage"),
              keyedPage("result/:id", "PathologyResultDetailPage", fromPath("id", "id"))}),
        page("/etiology", "EtiologyPage", {},
             {page("history", "EtiologyHistoryPage"),
              keyedPage("result/:id", "EtiologyResultDetailPage", fromPath("id", "id"))}),
        page("/patients", "PatientListPage", {},
             {page("new", "PatientFormPage"), page("import", "PatientImportPage"),
              keyedPage(
                  ":id", "PatientProfilePage",
                  [](PageArguments &args, const QWidget *) {
                      args.values.insert(QStringLiteral("id"), args.pathParameter(QStringLiteral("id")));
                      args.values.insert(QStringLiteral("embedded"), false);
                  },
                  patientRoutes())}),
        page("/radiology", "AiPatientPickerPage",
             picker(&AppLocalizations::pickPatientForRadiographs, "/patients/", "/radiology"),
             {page("mounts", "AiPatientPickerPage",
                   picker(&AppLocalizations::pickPatientForMounts, "/patients/", "/radiology/mounts"))}),
        page("/schedule", "CalendarPage"),
        page("/lab-cases", "LabCasePage"),
        page("/lab-cases-due", "LabCasesDuePage"),
        page("/reporting", "ReportingDashboardPage"),
        page("/reporting/insurance", "InsuranceReceivablesPage"),
        // the slug; the page reads it as its insight (none for an unknown slug)
        keyedPage("/insights/:type", "InsightDrilldownPage", fromPath("type", "type")),
        page("/reminders", "RemindersPage"),
        page("/inventory", "InventoryPage"),
        page("/today", "TodayPage"),
        page("/triage", "TriagePage"),
        page("/board", "FlowBoardPage"),
        page("/recalls", "RecallsPage"),
        page("/reactivation", "ReactivationPage"),
        page("/confirmations", "ConfirmationsPage"),
        page("/birthdays", "BirthdaysPage"),
        page("/waitlist", "WaitlistPage", waitlistSlot()),
        page("/booking-link", "BookingLinkPage"),
        page("/communications", "CommunicationLogPage", communicationLog(false)),
        page("/audit", "AuditPage"),
        page("/reports", "ReportsPage"),
        page("/reports/mine", "MyProductionPage"),
        page("/providers", "ProvidersPage"),
        page("/schedule/new", "AppointmentFormPage"),
        redirect("/settings"),
        redirect("/admin"),
        page("/admin/team", "AdminShellPage", fixed("tab", "team")),
        page("/admin/roles", "AdminRolesPage"),
        keyedPage("/admin/team/:memberId/permissions", "MemberPermissionsPage", fromPath("memberId", "memberId")),
        page("/admin/clinic", "AdminShellPage", fixed("tab", "clinic")),
        page("/admin/devices", "DevicesPage"),
        page("/admin/services", "ServicesFeesPage"),
        page("/admin/forms", "FormTemplatesPage"),
        page("/admin/insurance", "InsuranceContractsPage"),
    };
}

bool matchIn(const std::vector<RouteDef> &routes, const QStringList &segments, qsizetype from, RouteMatch &match)
{
    for (const RouteDef &route : routes) {
        const QStringList pattern = segmentsOf(route.pattern);
        if (from + pattern.size() > segments.size())
            continue;
        QMap<QString, QString> found;
        bool matches = true;
        for (qsizetype i = 0; i < pattern.size() && matches; ++i) {
            const QString &p = pattern[i];
            const QString &s = segments[from + i];
            if (p.startsWith(QLatin1Char(':')))
                found.insert(p.mid(1), QUrl::fromPercentEncoding(s.toUtf8()));
            else
                matches = p == s;
        }
        if (!matches)
            continue;
        const qsizetype next = from + pattern.size();
        const MatchedLevel &parent = match.levels.isEmpty() ? MatchedLevel{} : match.levels.back();
        const QString base = parent.route ? parent.matchedPath : QString();
        const QString patternBase = parent.route ? parent.patternPath : QString();
        MatchedLevel level{&route, base, patternBase};
        for (qsizetype i = from; i < next; ++i)
            level.matchedPath += QLatin1Char('/') + segments[i];
        for (const QString &p : pattern)
            level.patternPath += QLatin1Char('/') + p;
        if (level.matchedPath.isEmpty())
            level.matchedPath = level.patternPath = QStringLiteral("/");

        const auto before = match.pathParameters;
        match.pathParameters.insert(found);
        match.levels.append(level);
        if (next == segments.size() || matchIn(route.children, segments, next, match))
            return true;
        match.levels.removeLast();
        match.pathParameters = before;
    }
    return false;
}

} // namespace

const std::vector<RouteDef> &appRoutes()
{
    static const std::vector<RouteDef> routes = buildRoutes();
    return routes;
}

QString encodeLocationComponent(const QString &text)
{
    // what a URI component keeps as it is: letters, digits and - _ . ! ~ * ' ( )
    return QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArrayLiteral("!~*'()")));
}

std::optional<RouteMatch> matchLocation(const QString &location, const std::vector<RouteDef> &routes)
{
    const qsizetype q = location.indexOf(QLatin1Char('?'));
    const QString path = q < 0 ? location : location.left(q);
    RouteMatch match;
    match.location = location;
    if (!matchIn(routes, segmentsOf(path), 0, match))
        return std::nullopt;
    if (q >= 0) {
        const QUrlQuery query(location.mid(q + 1));
        for (const auto &[name, value] : query.queryItems(QUrl::FullyDecoded)) {
            if (!match.queryParameters.contains(name))
                match.queryParameters.insert(name, value);
        }
    }
    return match;
}

PageArguments RouteMatch::argumentsAt(int level, const QVariant &extra, const QWidget *context) const
{
    const MatchedLevel &at = levels.at(level);
    PageArguments args;
    args.pageClass = at.route->pageClass;
    args.matchedPath = at.matchedPath;
    args.location = level == levels.size() - 1 ? location : at.matchedPath;
    args.pathParameters = pathParameters;
    args.queryParameters = queryParameters;
    args.extra = extra;
    if (at.route->arguments)
        at.route->arguments(args, context);
    return args;
}

} // namespace orvik
