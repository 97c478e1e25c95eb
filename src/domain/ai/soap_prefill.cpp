#include "domain/ai/soap_prefill.h"

namespace orvik {

namespace {

QString bulletBlock(const QString &heading, const QStringList &items)
{
    QString block = heading + QLatin1Char(':');
    for (const QString &item : items)
        block += QStringLiteral("\n- ") + item;
    return block;
}

} // namespace

SoapPrefillLabels SoapPrefillLabels::forLanguage(bool faHeadings, bool faSeparator)
{
    SoapPrefillLabels labels;
    if (faHeadings) {
        labels.findingsHeading = QStringLiteral("یافته‌های موجود");
        labels.alertsHeading = QStringLiteral("هشدارهای پزشکی");
        labels.planHeading = QStringLiteral("درمان برنامه‌ریزی‌شده");
        labels.assessmentHeading = QStringLiteral("یافته‌های فعال");
    } else {
        labels.findingsHeading = QStringLiteral("Existing findings");
        labels.alertsHeading = QStringLiteral("Medical alerts");
        labels.planHeading = QStringLiteral("Planned treatment");
        labels.assessmentHeading = QStringLiteral("Active findings");
    }
    labels.separator = faSeparator ? QStringLiteral("، ") : QStringLiteral(", ");
    return labels;
}

bool SoapDraft::isEmpty() const
{
    return subjective.trimmed().isEmpty() && objective.trimmed().isEmpty() && assessment.trimmed().isEmpty()
        && plan.trimmed().isEmpty();
}

SoapDraft buildSoapDraft(const SoapPrefillContext &context, const SoapPrefillLabels &labels)
{
    SoapDraft draft;
    draft.subjective = context.complaint.trimmed();
    QStringList objective;
    if (!context.findings.isEmpty())
        objective.append(bulletBlock(labels.findingsHeading, context.findings));
    if (!context.alerts.isEmpty())
        objective.append(bulletBlock(labels.alertsHeading, context.alerts));
    draft.objective = objective.join(QStringLiteral("\n\n"));
    if (!context.findings.isEmpty())
        draft.assessment = labels.assessmentHeading + QStringLiteral(": ") + context.findings.join(labels.separator);
    if (!context.plannedItems.isEmpty())
        draft.plan = bulletBlock(labels.planHeading, context.plannedItems);
    return draft;
}

} // namespace orvik
