#pragma once

#include "domain/entities/insurance_claim.h"
#include "domain/entities/intake_form.h"
#include "domain/entities/patient.h"
#include "domain/use_cases/front_desk/todays_visit.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace orvik {

class PatientsTexts;

// ---- header ----

// The first name, a blank and the last name; with a preferred name (not blank) also that name in the
// language's quotation marks, isolated so that a Latin name keeps its direction in a Persian line.
QString profileNameLine(const Patient &patient, bool persian);
// Age, sex and phone joined for the language; empty when none is known. The phone arrives isolated.
QString profileDetailLine(const PatientsTexts &texts, const Patient &patient, const QDate &today,
                          const std::function<QString(const QString &)> &isolatedPhone);
// The avatar's initial: the first name's first character in upper case, "?" without one.
QString profileInitial(const Patient &patient);

// ---- figures ----

// Balances within half a cent of zero count as zero.
struct BalanceFigure {
    bool credit = false; // labelled "Credit balance"
    double amount = 0; // as shown: a credit without its minus sign
    bool warning = false; // the patient owes
    bool operator==(const BalanceFigure &) const = default;
};
BalanceFigure balanceFigure(double balance);
// The claims still with the insurer: status normalised to "submitted".
int pendingClaimCount(const QList<InsuranceClaim> &claims);
// The months of the inactive hint: an active patient only, then the segment rule.
std::optional<int> inactiveHintMonths(const Patient &patient, const std::optional<QDateTime> &lastVisit,
                                      const std::optional<QDateTime> &nextVisit, const QDateTime &now,
                                      int thresholdMonths);

// Columns of the profile's grids at a width.
int figureColumns(int width); // width / 150, 2 to 6
int primaryTileColumns(int width); // width / 200, 2 to 4
int groupTileColumns(int width); // width / 240, 2 to 4

// ---- today's visit ----

// "Tooth 16 · ⁨Composite filling⁩": the tooth part only with a tooth label, the description isolated.
QString todaysVisitLineText(const PatientsTexts &texts, const std::optional<QString> &toothLabel,
                            const QString &description);
enum class TodaysVisitEmpty { allDone, nothingLeft, noPlan };
TodaysVisitEmpty todaysVisitEmptyKind(PlanProgress progress, bool hasPlans);

// ---- medical alerts ----

enum class AlertSeverityLook { critical, warning, info };
// Any severity other than "critical" and "warning" is drawn like "info".
AlertSeverityLook alertSeverityLook(const QString &severity);
// "Critical", "Warning", "Info"; an unknown severity reads "Warning".
QString alertSeverityLabel(const PatientsTexts &texts, const QString &severity);
// The severities the editor offers, in order.
const QStringList &alertSeverities();
// Whether a label names one of the alerts already listed (by search key).
bool alertIsDuplicate(const QString &label, const QList<PatientAlert> &alerts);
// The allergies text to show: the intake's, trimmed, unless it says there is no allergy.
std::optional<QString> allergyLine(const std::optional<IntakeForm> &intake);

// ---- the AI summary ----

// The process-wide cache key of one patient's summary for one member: "clinic|user|patient".
QString patientSummaryKey(const QString &clinicId, const QString &userId, const QString &patientId);

} // namespace orvik
