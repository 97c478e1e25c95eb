#pragma once

#include <QString>
#include <QStringList>

namespace orvik {

// The chart facts a SOAP first draft is written from.
struct SoapPrefillContext {
    QString complaint;
    QStringList findings; // active charted findings
    QStringList alerts; // allergies and medical alerts
    QStringList plannedItems;
    bool operator==(const SoapPrefillContext &) const = default;
};

// The draft's localised words.
struct SoapPrefillLabels {
    QString findingsHeading;
    QString alertsHeading;
    QString planHeading;
    QString assessmentHeading;
    QString separator; // between findings in the assessment

    // Headings in the interface language; the separator follows the locale's language.
    static SoapPrefillLabels forLanguage(bool faHeadings, bool faSeparator);
};

struct SoapDraft {
    QString subjective;
    QString objective;
    QString assessment;
    QString plan;
    bool isEmpty() const;
    bool operator==(const SoapDraft &) const = default;
};

SoapDraft buildSoapDraft(const SoapPrefillContext &context, const SoapPrefillLabels &labels);

} // namespace orvik
