#pragma once

#include "domain/entities/consent_type.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace orvik {

// A consent document with its signature.
struct Consent {
    QString id;
    QString patientId;
    ConsentType type = ConsentType::general;
    QString title; // as written on the document
    QString body;
    QString status; // "draft" or "signed"
    std::optional<QDateTime> signedAt;
    std::optional<QString> signerName;
    std::optional<QString> signaturePath;
    std::optional<QString> signatureUrl;
    QDateTime createdAt;

    bool isSigned() const;
    // The title of the consent's type in the chosen language.
    QString listTitle(bool isFa) const { return ConsentTemplates::titleFor(type, isFa); }
    // The trimmed title when it says more than the type's own titles; lists show it under listTitle.
    std::optional<QString> customTitle() const;
};

} // namespace orvik
