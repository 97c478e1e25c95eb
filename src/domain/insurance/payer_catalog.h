#pragma once

#include "domain/entities/insurance_claim.h"

#include <QList>
#include <QString>

#include <optional>

namespace orvik {

// A payer of the fixed catalogue.
struct PayerInfo {
    QString id;
    QString kind; // PayerKind: "basic" or "supplementary"
    QString nameEn;
    QString nameFa;
    QString region = QStringLiteral("ir");

    // The name in the wanted language, else the other one.
    QString nameFor(bool persian) const;
};

// The 20 known payers (3 basic, 17 supplementary) in catalogue order, which is also the order they
// are offered in. A payer outside the catalogue has the id "custom:" + a UUID.
struct PayerCatalog {
    static const QList<PayerInfo> &all();
    static std::optional<PayerInfo> byId(const QString &id);
    static QList<PayerInfo> offered(const QString &kind);
    static bool isCustom(const QString &id);
    // A fresh id for a payer the clinic adds itself.
    static QString newCustomId();
    // Sorted by the reader's names (compareCollated), equal names by id.
    static QList<PayerInfo> inReaderOrder(QList<PayerInfo> payers, bool persian);
};

// The payer shown for a claim: the catalogue's name for a catalogue payer, else the stored name
// trimmed, else the empty text.
QString claimPayerName(const InsuranceClaim &claim, bool persian);

} // namespace orvik
