#pragma once

#include "core/utils/app_date.h"
#include "data/documents/pdf/pdf_document.h"
#include "data/documents/pdf_export.h"
#include "data/documents/pdf_letterhead.h"
#include "data/documents/plain_pdf.h"
#include "domain/entities/insurance_claim.h"
#include "domain/entities/payer_contract.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <qcorotask.h>

namespace orvik {

// What a list of claims adds up to with one insurer; denied claims are only counted.
struct InsurerStatementTotals {
    double billed = 0;
    double insurerShare = 0;
    double patientShare = 0;
    double paidByInsurer = 0;
    int deniedCount = 0;

    static InsurerStatementTotals of(const QList<InsuranceClaim> &claims);
};

// The clinic's claims with one insurer over one month, for reconciling with that insurer.
class InsuranceStatementPdf {
public:
    InsuranceStatementPdf(PdfLetterhead &letterhead, PdfExport &exporter);

    // Exports as "insurance-statement".
    QCoro::Task<QString> generate(PayerContract contract, StatementWindow window, QList<InsuranceClaim> claims,
                                  QHash<QString, QString> patientNames, bool fa, QString clinicName = {});
    QCoro::Task<pdf::Document> buildDocument(QList<InsuranceClaim> claims, QString clinicName, PayerContract contract,
                                             bool fa, QHash<QString, QString> patientNames, StatementWindow window);

    // By statement date (date of service, else claim date), oldest first.
    static QList<InsuranceClaim> oldestFirst(QList<InsuranceClaim> claims);
    QList<plain_pdf::BlockLine> totalLines(const InsurerStatementTotals &totals, bool fa) const;
    // Logical order, claims as given.
    QList<QStringList> tableRows(const QList<InsuranceClaim> &claims, const QHash<QString, QString> &patientNames,
                                 bool fa) const;
    static QStringList tableHeaders(bool fa);
    static QString statusLabel(const QString &status, bool fa);
    static QString claimCountLine(int count, bool fa);

private:
    PdfLetterhead &letterhead_;
    PdfExport &exporter_;
};

} // namespace orvik
