#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace orvik {

// One charted finding or procedure on a tooth and surface.
struct ClinicalRecord {
    QString id;
    QString patientId;
    int toothNumber = 0; // FDI
    QString surfaceId; // "M", "D", "O", "B", "L" or "WHOLE"
    QString conditionCode; // "CARIES", "CROWN", ...
    QString status; // read through ToothStatus
    QDateTime dateRecorded;
    std::optional<QString> notes;
    std::optional<QString> createdBy;
    std::optional<QDateTime> establishedAt;

    ClinicalRecord copyWith(const QString &newConditionCode, const std::optional<QString> &newSurfaceId = std::nullopt) const
    {
        ClinicalRecord r = *this;
        r.conditionCode = newConditionCode;
        if (newSurfaceId)
            r.surfaceId = *newSurfaceId;
        return r;
    }
};

// A SOAP note.
struct ClinicalNote {
    QString id;
    QString patientId;
    QDateTime date;
    QString subjective;
    QString objective;
    QString assessment;
    QString plan;
    std::optional<QString> createdBy;
};

// A note text macro: the typed dot phrase and the text that replaces it.
struct DotPhraseMacro {
    QString id;
    QString token;
    QString expansion;
    QDateTime createdAt;
};

} // namespace orvik
