#pragma once

#include "domain/entities/patient_ai_context.h"

#include <QString>
#include <QWidget>

#include <utility>

namespace orvik {

class AppLocalizations;

// The facts of the patient an AI consult will use, label and value, in display order; empty when none
// of the five is present.
QList<std::pair<QString, QString>> patientAiContextFacts(const AppLocalizations &l10n, const PatientAiContext &context);

// The card above a consult's case form that shows which of the patient's data the consult uses.
class PatientAiContextCard : public QWidget {
public:
    explicit PatientAiContextCard(const PatientAiContext &context, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace orvik
