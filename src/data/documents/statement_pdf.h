#pragma once

#include "core/async/clock.h"
#include "data/documents/pdf/pdf_document.h"
#include "data/documents/pdf_export.h"
#include "data/documents/pdf_letterhead.h"
#include "data/documents/plain_pdf.h"
#include "domain/entities/insurance_claim.h"
#include "domain/entities/ledger_entry.h"
#include "domain/entities/patient.h"
#include "domain/use_cases/billing/statement_totals.h"

#include <QList>
#include <QStringList>

#include <array>
#include <optional>

#include <qcorotask.h>

namespace orvik {

class ClinicConfig;

// A patient's account statement: the dated ledger with a running balance, what is owed net of what insurers
// are awaited to pay, and the open charges aged in four buckets.
class StatementPdf {
public:
    StatementPdf(PdfLetterhead &letterhead, PdfExport &exporter, Clock &clock = Clock::system());

    // Exports as "statement"; without claims given, the patient's claims are read from the claim store.
    QCoro::Task<QString> generate(Patient patient, QList<LedgerEntry> entries, bool fa, QString clinicName,
                                  std::optional<QList<InsuranceClaim>> claims = std::nullopt);
    // The claim store's claims of the patient; none when there is no store or the read fails.
    static QCoro::Task<QList<InsuranceClaim>> _claimsOf(QString patientId);
    QCoro::Task<pdf::Document> buildDocument(QList<InsuranceClaim> claims, QString clinicName,
                                             QList<LedgerEntry> entries, bool fa, Patient patient);

    static QList<plain_pdf::BlockLine> summary(const StatementTotals &totals, bool fa, const ClinicConfig &config);
    // 0–30, 31–60, 61–90 and over 90 days; the amount awaited from insurers is taken off the youngest first.
    static std::array<double, 4> agingBuckets(const QList<LedgerEntry> &entries, const QDateTime &now,
                                              double awaitingInsurance);
    // Date, description, charges, payments, balance (logical order).
    static QList<QStringList> tableRows(const QList<LedgerEntry> &entries, bool fa, const ClinicConfig &config);
    static QStringList tableHeaders(bool fa);
    static QStringList agingHeaders(bool fa);
    static QString rowDescription(const LedgerEntry &entry, bool fa, bool reversed);
    static QString kindLabel(LedgerKind kind, bool fa);

private:
    PdfLetterhead &letterhead_;
    PdfExport &exporter_;
    Clock &clock_;
};

} // namespace orvik
