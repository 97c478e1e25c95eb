#include "presentation/shared/ai/patient_ai_context_card.h"

#include "core/utils/digits.h"
#include "domain/entities/patient_sex.h"
#include "l10n/app_localizations.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/theme/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace orvik {

QList<std::pair<QString, QString>> patientAiContextFacts(const AppLocalizations &l10n, const PatientAiContext &context)
{
    const bool fa = l10n.localeName() == QLatin1String("fa");
    const QString sep = fa ? QStringLiteral("، ") : QStringLiteral(", ");
    QList<std::pair<QString, QString>> facts;
    if (context.ageYears)
        facts.append({l10n.aiContextAge(), localDigits(QString::number(*context.ageYears), fa)});
    if (const auto model = PatientSex::modelLabel(context.sex))
        facts.append({l10n.aiContextSex(), patientSexLabel(l10n, context.sex).value_or(*model)});
    if (!context.allergies.isEmpty())
        facts.append({l10n.aiContextAllergies(), context.allergies.join(sep)});
    if (context.medications)
        facts.append({l10n.aiContextMedications(), *context.medications});
    if (!context.activeFindings.isEmpty())
        facts.append({l10n.aiContextFindings(), localDigits(context.activeFindings.join(sep), fa)});
    return facts;
}

PatientAiContextCard::PatientAiContextCard(const PatientAiContext &context, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("patientAiContextCard"));
    const auto l10n = AppLocalizations::of(parent ? static_cast<const QObject *>(parent) : this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);

    auto *title = new QHBoxLayout;
    title->setSpacing(8);
    title->addWidget(new IconView(MaterialIcon{QStringLiteral("auto_awesome")}, 16, &RudodazaColors::brandOnTint, this));
    title->addWidget(styledLabel(this, l10n->aiContextTitle(), &RudodazaText::heading, &RudodazaColors::brandOnTint), 1);
    column->addLayout(title);

    const auto facts = patientAiContextFacts(*l10n, context);
    for (const auto &[label, value] : facts) {
        column->addSpacing(8);
        auto *row = new QHBoxLayout;
        row->setSpacing(0);
        row->addWidget(styledLabel(this, label + QStringLiteral(": "), &RudodazaText::bodyStrong,
                                   &RudodazaColors::brandOnTint, false),
                       0, Qt::AlignTop);
        QLabel *shown = styledLabel(this, value, &RudodazaText::body, &RudodazaColors::brandOnTint);
        // a Latin value in a Persian card still starts beside its label
        shown->setAlignment((layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute
                            | Qt::AlignTop);
        row->addWidget(shown, 1);
        column->addLayout(row);
    }
    if (facts.isEmpty()) {
        column->addSpacing(4);
        column->addWidget(styledLabel(this, l10n->aiContextEmpty(), &RudodazaText::body, &RudodazaColors::brandOnTint));
    }
}

void PatientAiContextCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::mc(this).brandTint);
    p.drawRoundedRect(QRectF(rect()), 16, 16);
}

} // namespace orvik
