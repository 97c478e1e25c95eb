#include "presentation/features/ai/rules/ai_hub_rules.h"

#include "domain/entities/patient_status.h"
#include "l10n/app_localizations.h"

#include <QTextBoundaryFinder>

namespace orvik {

namespace {

constexpr int kOpeningListSize = 30;

} // namespace

const QList<AiToolSpec> &aiHubToolSpecs()
{
    static const QList<AiToolSpec> specs = {
        {QStringLiteral("/ai/pick/radiograph"), AiTool::radiograph, true},
        {QStringLiteral("/ai/pick/scribe"), AiTool::scribe, true},
        {QStringLiteral("/ai/pick/pathology"), AiTool::pathology, true},
        {QStringLiteral("/ai/pick/etiology"), AiTool::etiology, true},
        {QStringLiteral("/reactivation"), std::nullopt, false},
    };
    return specs;
}

QStringList aiHubVisibleRoutes(const std::function<bool(AiTool)> &available,
                               const std::function<bool(const QString &)> &allows)
{
    QStringList routes;
    for (const AiToolSpec &spec : aiHubToolSpecs())
        if ((!spec.tool || available(*spec.tool)) && allows(spec.route))
            routes << spec.route;
    return routes;
}

std::optional<AiHubProblem> aiHubProblem(bool anyAvailable, bool offline)
{
    if (!anyAvailable)
        return AiHubProblem::unavailable;
    if (offline)
        return AiHubProblem::offline;
    return std::nullopt;
}

QList<Patient> aiPickerOpeningList(const QList<Patient> &patients)
{
    QList<Patient> first, rest;
    for (const Patient &p : patients)
        (PatientStatus::inWorkingSet(p.status) ? first : rest).append(p);
    first.append(rest);
    return first.mid(0, kOpeningListSize);
}

std::optional<QString> aiPickerStatusLabel(const AppLocalizations &l10n, const Patient &patient)
{
    const QString status = PatientStatus::normalize(patient.status);
    if (status == PatientStatus::archived)
        return l10n.aiPickerArchived();
    if (status == PatientStatus::nonPatient)
        return l10n.aiPickerNonPatient();
    return std::nullopt;
}

QString aiPickerInitial(const QString &firstName)
{
    const QString name = firstName.trimmed();
    if (name.isEmpty())
        return QStringLiteral("?");
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
    const qsizetype end = finder.toNextBoundary();
    return name.left(end > 0 ? end : 1);
}

} // namespace orvik
