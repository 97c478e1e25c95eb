#pragma once

#include "data/documents/clinical_pdf_frame.h"
#include "data/documents/pdf/pdf_document.h"
#include "data/documents/pdf_export.h"
#include "data/documents/pdf_letterhead.h"
#include "domain/entities/insurance_claim.h"
#include "domain/entities/ledger_entry.h"
#include "domain/entities/patient.h"

#include <QList>
#include <QStringList>

#include <qcorotask.h>

namespace orvik {

// One insurance claim as the clinic records it, with a note when the patient alone has paid it in full.
class ClaimPdf {
public:
    struct HeaderField {
        QString label;
        bool stored = false; // free text that keeps its own direction
        QString value;
    };
    struct TotalLine {
        QString label;
        QString value;
    };

    ClaimPdf(PdfLetterhead &letterhead, PdfExport &exporter);

    // Exports as "claim".
    QCoro::Task<QString> generate(InsuranceClaim claim, QString clinicName, bool fa, Patient patient);
    QCoro::Task<pdf::Document> buildDocument(InsuranceClaim claim, QString clinicName, bool fa, Patient patient,
                                             bool paidInFull);

    // Unchanged in English, reversed in Persian: the first column stands at the right.
    template <class T>
    static std::vector<T> _laidOut(std::vector<T> cells, bool fa)
    {
        return clinical_pdf::laidOut(std::move(cells), fa);
    }

    QList<HeaderField> headerFields(const Patient &patient, const InsuranceClaim &claim, bool fa) const;
    static QStringList tableHeaders(bool fa); // logical order
    QList<QStringList> tableRows(const InsuranceClaim &claim, bool fa) const; // logical order
    QList<TotalLine> totalLines(const InsuranceClaim &claim, bool fa) const;
    static QString footer(bool fa);
    static bool showsReimbursementNote(const InsuranceClaim &claim, bool fa, bool paidInFull);
    static QString statusLabel(const QString &status, bool fa);

    // False without a ledger store or on any failure.
    static QCoro::Task<bool> _readPaidInFull(Patient patient, InsuranceClaim claim);
    static bool patientPaidInFull(const InsuranceClaim &claim, const QList<LedgerEntry> &entries);
    static QString _nationalId(const QString &id, bool fa);

private:
    PdfLetterhead &letterhead_;
    PdfExport &exporter_;
};

} // namespace orvik
