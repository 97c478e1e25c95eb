#pragma once

#include "domain/rx/rx_acknowledgement.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace orvik {

class AppLocalizations;

// Gives the printed name of a drug text (the catalogue name in the document's language, or the text
// itself trimmed).
using RxDrugNamer = std::function<QString(const QString &)>;
// Wraps a run of text for the document's direction.
using RxRunWrapper = std::function<QString(const QString &)>;

// The printed lines of a signed prescription's acknowledged warnings: one line per distinct
// acknowledgement, then "Reason: …" once per distinct non-empty reason. Numbers follow the
// catalogue's language; the texts follow isFa.
QStringList rxAcknowledgementWords(const AppLocalizations &l10n, const QList<RxAcknowledgement> &acks,
                                   const RxDrugNamer &drugName, bool isFa, const RxRunWrapper &wrap);

// " — …" describing a patient factor code.
QString rxPatientFactorWords(const QString &code, bool isFa);
// The reason of an interaction, without a leading dash.
QString rxInteractionReasonWords(const QString &code, bool isFa);
// " — …" describing a duplicate code.
QString rxDuplicateWords(const QString &code, bool isFa);
// The whole line of a dose acknowledgement.
QString rxDoseWords(const AppLocalizations &l10n, const RxAcknowledgement &ack, const RxDrugNamer &drugName, bool isFa,
                    const RxRunWrapper &wrap);

} // namespace orvik
