#pragma once

#include "domain/catalogs/procedure_catalog.h"
#include "domain/entities/claim_procedure.h"
#include "domain/entities/insurance_claim.h"
#include "domain/entities/ledger_entry.h"
#include "domain/entities/treatment_plan.h"
#include "domain/insurance/insurance_estimator.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace orvik {

// A ledger charge that may be billed, with the plan item whose completion wrote it.
struct ClaimSource {
    LedgerEntry charge;
    std::optional<TreatmentPlanItem> item;

    const QString &id() const { return charge.id; }
};

// The charges of one local day, for the charge picker.
struct ClaimSourceDay {
    QDate day;
    QList<ClaimSource> sources;
    bool isServiceDay = false;
};

// The shares saved with a claim; both absent is the empty split.
struct ClaimSplit {
    std::optional<double> insurerShare;
    std::optional<double> patientShare;
    bool operator==(const ClaimSplit &) const = default;
};

// The rules that build claim lines from a patient's ledger charges and plan lines and keep one charge
// from being billed twice. Stateless; nothing reads storage.
struct ClaimBuilder {
    static QString encodeLines(const QList<ClaimLine> &lines) { return encodeClaimLines(lines); }
    static QList<ClaimLine> decodeLines(const QString &text) { return decodeClaimLines(text); }

    // Charges left after cancelling reversal pairs are taken out, in ledger order.
    static QList<LedgerEntry> billableCharges(const QList<LedgerEntry> &entries);
    static QList<ClaimSource> billableSources(const QList<LedgerEntry> &entries,
                                              const QList<TreatmentPlanItem> &planItems);
    // The procedure billing a charge; the amount is always the charge's. A completion charge whose item
    // is gone is read back from its "name · #tooth" description.
    static ClaimProcedure fromLedgerCharge(const LedgerEntry &charge, const ProcedureCatalog &catalog,
                                           const std::optional<TreatmentPlanItem> &item);
    static ClaimProcedure fromTreatmentPlanItem(const TreatmentPlanItem &item);
    static ClaimLine lineFor(const ClaimSource &source, const ProcedureCatalog &catalog);
    // A typed fee: finite and not negative, else absent.
    static std::optional<double> customLineFee(const QString &text);

    // Lines without a source take the one charge they match, in repeated passes; ties on several
    // charges are broken by the service day, else the line stays without a source.
    static QList<ClaimLine> withLegacySources(const QList<ClaimLine> &lines, const QList<ClaimSource> &sources,
                                              const ProcedureCatalog &catalog,
                                              const std::optional<QDateTime> &serviceDay);
    static QSet<QString> billedSourceIds(const InsuranceClaim &claim, const QList<ClaimSource> &sources,
                                         const ProcedureCatalog &catalog);
    // The claims other than the one being edited that bill the charge.
    static QList<InsuranceClaim> claimsBilling(const QString &sourceId, const QList<InsuranceClaim> &claims,
                                               const ProcedureCatalog &catalog,
                                               const std::optional<QString> &currentClaimId,
                                               const QList<ClaimSource> &sources);
    static QSet<QString> sourceIdsOf(const InsuranceClaim &claim);
    // Lines whose charge is no longer billable (reversed or removed since the claim was built).
    static QList<ClaimLine> linesTakenBack(const QList<ClaimLine> &lines, const QList<LedgerEntry> &entries);
    static QList<ClaimLine> claimLinesTakenBack(const InsuranceClaim &claim, const QList<LedgerEntry> &entries);
    // The service day first (when it has charges), then the other days newest first; each day by charge
    // time, then id.
    static QList<ClaimSourceDay> byDay(const QList<ClaimSource> &sources, const std::optional<QDateTime> &serviceDay);
    // The day of the first line's known charge.
    static std::optional<QDate> serviceDayOf(const QList<ClaimLine> &lines, const QList<ClaimSource> &sources);
    // An estimate's totals; else the stored shares while the procedures, payer and referral ceiling are
    // unchanged; else the empty split.
    static ClaimSplit splitToSave(const std::optional<InsuranceEstimate> &estimate,
                                  const std::optional<InsuranceClaim> &claim, const QList<ClaimProcedure> &procedures,
                                  const std::optional<QString> &payerId, const std::optional<double> &referralCeiling);
    // The catalogue payer whose English or Persian name was typed (blanks collapsed, by collation key).
    static std::optional<QString> catalogPayerIdForName(const QString &typedName);
};

} // namespace orvik
