#pragma once

#include "core/errors/app_exception.h"
#include "domain/rx/rx_safety.h"

#include <QHashFunctions>
#include <QList>
#include <QString>

#include <optional>

namespace orvik {

struct RxSafetyReport;

// One prescription warning the prescriber acknowledged when signing, as stored with the signed
// prescription (under "ack" in each line of its medications JSON).
struct RxAcknowledgement {
    QString name; // the line's name, trimmed
    QString kind; // "allergy", "interaction", "duplicate", "dose", "patient", "unchecked"
    QString with; // the allergy text, the other drug, or the ingredient of a dose limit
    QString code; // the specific warning ("crossReactive", "sameDrug", "overDailyMax", "bleeding", ...)
    std::optional<double> value; // prescribed amount or days
    std::optional<double> limit;
    QString reason; // the prescriber's reason, may be empty
    QString by; // who acknowledged

    bool operator==(const RxAcknowledgement &) const = default;
};

size_t qHash(const RxAcknowledgement &ack, size_t seed = 0);

// The medications text cannot carry acknowledgements (not JSON, or not a list of lines), so the
// prescription must not be signed with it.
class RxAcknowledgementStampException : public AppException {
public:
    using AppException::AppException;
};

// Whether signing must go through the acknowledgement step: any warning, or records that could not
// be read.
bool rxReportNeedsAcknowledgement(const RxSafetyReport &report, bool recordsRead);
bool rxSignNeedsAcknowledgement(const QList<RxAllergyWarning> &allergies, const QList<RxDoseWarning> &doses,
                                const QList<RxInteractionWarning> &duplicates,
                                const QList<RxInteractionWarning> &interactions,
                                const QList<RxPatientFactorWarning> &patientFactors, bool recordsRead);

// The medications text with the acknowledgements written into its lines. Unchanged when none is
// needed, or for an empty list; throws RxAcknowledgementStampException when some are needed and the
// text is not a JSON list.
QString stampRxReport(const QString &medicationsJson, const RxSafetyReport &report, const QString &userId,
                      const QString &reason, bool recordsRead);
QString stampRxAcknowledgements(const QString &medicationsJson, const QList<RxAllergyWarning> &allergies,
                                const QList<RxDoseWarning> &doses, const QList<RxInteractionWarning> &duplicates,
                                const QList<RxInteractionWarning> &interactions,
                                const QList<RxPatientFactorWarning> &patientFactors, const QString &userId,
                                const QString &reason, bool recordsRead);

// Never fails: unreadable text gives none, unreadable entries are skipped.
QList<RxAcknowledgement> readRxAcknowledgements(const QString &medicationsJson);

// The list without repeats, keeping the first of equal ones. Equal means the same kind and: for
// "unchecked" always; for "interaction" and "duplicate" the same pair {name, with} in either order,
// ignoring letter case, and the same code; for "dose" the same code, with and value, and the same
// name when with is empty; for any other kind the same name, with and code.
QList<RxAcknowledgement> distinctRxAcknowledgements(const QList<RxAcknowledgement> &list);

} // namespace orvik
