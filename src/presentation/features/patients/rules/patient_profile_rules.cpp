#include "presentation/features/patients/rules/patient_profile_rules.h"

#include "core/text/text_search.h"
#include "core/utils/app_date.h"
#include "core/utils/money.h"
#include "domain/entities/patient_sex.h"
#include "domain/entities/patient_status.h"
#include "domain/rx/rx_safety.h"
#include "domain/use_cases/front_desk/patient_segment.h"
#include "l10n/areas/patients_texts.h"

#include <algorithm>

namespace orvik {

namespace {

constexpr double kZeroBalance = 0.005;
const QChar kFirstStrongIsolate(0x2068);
const QChar kPopIsolate(0x2069);

int columnsFor(int width, int cell, int least, int most)
{
    return std::clamp(width / cell, least, most);
}

} // namespace

QString profileNameLine(const Patient &patient, bool persian)
{
    const QString full = patient.firstName + QLatin1Char(' ') + patient.lastName;
    const QString preferred = patient.preferredName.value_or(QString()).trimmed();
    if (preferred.isEmpty())
        return full;
    const QString open = persian ? QStringLiteral("\u00AB") : QStringLiteral("\u201C");
    const QString close = persian ? QStringLiteral("\u00BB") : QStringLiteral("\u201D");
    return joinParts({full, open + kFirstStrongIsolate + preferred + kPopIsolate + close}, persian);
}

QString profileDetailLine(const PatientsTexts &texts, const Patient &patient, const QDate &today,
                          const std::function<QString(const QString &)> &isolatedPhone)
{
    const bool persian = isPersian(texts);
    QStringList parts;
    if (patient.dateOfBirth && patient.dateOfBirth->isValid())
        parts << texts.patientProfileAge(ageInYears(patient.dateOfBirth->date(), today));
    if (const auto sex = patientSexLabelFor(patient.sex, persian))
        parts << *sex;
    const QString phone = patient.phoneNumber.value_or(QString()).trimmed();
    if (!phone.isEmpty())
        parts << (isolatedPhone ? isolatedPhone(phone) : phone);
    return joinParts(parts, persian);
}

QString profileInitial(const Patient &patient)
{
    if (patient.firstName.isEmpty())
        return QStringLiteral("?");
    return patient.firstName.left(patient.firstName.at(0).isHighSurrogate() ? 2 : 1).toUpper();
}

BalanceFigure balanceFigure(double balance)
{
    BalanceFigure figure;
    figure.credit = balance < -kZeroBalance;
    figure.warning = balance > kZeroBalance;
    figure.amount = figure.credit ? -balance : balance;
    return figure;
}

int pendingClaimCount(const QList<InsuranceClaim> &claims)
{
    return static_cast<int>(std::count_if(claims.begin(), claims.end(), [](const InsuranceClaim &claim) {
        return ClaimStatus::normalize(claim.status) == ClaimStatus::submitted;
    }));
}

std::optional<int> inactiveHintMonths(const Patient &patient, const std::optional<QDateTime> &lastVisit,
                                      const std::optional<QDateTime> &nextVisit, const QDateTime &now,
                                      int thresholdMonths)
{
    if (PatientStatus::normalize(patient.status) != QStringLiteral("active"))
        return std::nullopt;
    return PatientSegments::inactiveSuggestMonths(lastVisit, nextVisit, now, thresholdMonths);
}

int figureColumns(int width)
{
    return columnsFor(width, 150, 2, 6);
}

int primaryTileColumns(int width)
{
    return columnsFor(width, 200, 2, 4);
}

int groupTileColumns(int width)
{
    return columnsFor(width, 240, 2, 4);
}

QString todaysVisitLineText(const PatientsTexts &texts, const std::optional<QString> &toothLabel,
                            const QString &description)
{
    const QString isolated = kFirstStrongIsolate + description + kPopIsolate;
    if (!toothLabel)
        return isolated;
    return texts.todaysVisitTooth() + QLatin1Char(' ') + *toothLabel + listSeparator(isPersian(texts)) + isolated;
}

TodaysVisitEmpty todaysVisitEmptyKind(PlanProgress progress, bool hasPlans)
{
    if (progress == PlanProgress::allDone)
        return TodaysVisitEmpty::allDone;
    return hasPlans ? TodaysVisitEmpty::nothingLeft : TodaysVisitEmpty::noPlan;
}

AlertSeverityLook alertSeverityLook(const QString &severity)
{
    if (severity == QStringLiteral("critical"))
        return AlertSeverityLook::critical;
    if (severity == QStringLiteral("warning"))
        return AlertSeverityLook::warning;
    return AlertSeverityLook::info;
}

QString alertSeverityLabel(const PatientsTexts &texts, const QString &severity)
{
    if (severity == QStringLiteral("critical"))
        return texts.patientAlertCritical();
    // "info" keeps its own label; only a severity the system does not know reads as a warning
    if (severity == QStringLiteral("info"))
        return texts.patientAlertInfo();
    return texts.patientAlertWarning();
}

const QStringList &alertSeverities()
{
    static const QStringList severities{QStringLiteral("critical"), QStringLiteral("warning"), QStringLiteral("info")};
    return severities;
}

bool alertIsDuplicate(const QString &label, const QList<PatientAlert> &alerts)
{
    const QString key = normalizeSearchText(label.trimmed());
    return std::any_of(alerts.begin(), alerts.end(),
                       [&key](const PatientAlert &alert) { return normalizeSearchText(alert.label) == key; });
}

std::optional<QString> allergyLine(const std::optional<IntakeForm> &intake)
{
    if (!intake)
        return std::nullopt;
    const QString text = intake->allergies.trimmed();
    if (isNoAllergyText(text))
        return std::nullopt;
    return text;
}

QString patientSummaryKey(const QString &clinicId, const QString &userId, const QString &patientId)
{
    return clinicId + QLatin1Char('|') + userId + QLatin1Char('|') + patientId;
}

} // namespace orvik
