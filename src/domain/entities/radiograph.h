#pragma once

#include "domain/entities/radiograph_type.h"

#include <QDateTime>
#include <QMap>
#include <QString>

#include <optional>

namespace orvik {

// A radiograph or clinical image with its files, AI findings, display edits and calibration.
struct Radiograph {
    QString id;
    QString patientId;
    RadiographType type = RadiographType::other;
    std::optional<QString> toothNumbers; // tooth-list text of the imaging core
    std::optional<QString> localPath;
    std::optional<QString> remoteUrl;
    QString source; // "capture", "import", "folder", "dicom"
    QDateTime captureDate;
    std::optional<QString> note;
    std::optional<QString> aiFindings; // JSON text
    std::optional<QString> imageEdits; // JSON text
    std::optional<QString> annotations; // JSON text
    std::optional<double> pixelSpacingMm;
    std::optional<QString> calibrationSource;

    struct Changes {
        std::optional<QString> annotations;
        std::optional<QString> calibrationSource;
        std::optional<QString> imageEdits;
        std::optional<QString> localPath;
        std::optional<double> pixelSpacingMm;
        std::optional<QString> toothNumbers;
        std::optional<RadiographType> type;
    };
    // An absent change keeps the value; nothing is cleared through it.
    Radiograph copyWith(const Changes &changes) const;
};

// Radiographs placed into the slots of a mount template.
struct RadiographMount {
    using Slots = QMap<int, QString>; // slot index to radiograph id

    QString id;
    QString patientId;
    QString templateId;
    std::optional<QString> name;
    Slots filledSlots; // "slots" is a Qt keyword
    QDateTime createdAt;
    QDateTime updatedAt;

    // Never fails: blank, unparsable or non-object text gives no slots; members whose name is not an
    // integer, or whose value is not non-empty text, are skipped.
    static Slots decodeSlots(const QString &text);
    static Slots decodeSlots(const std::optional<QString> &text);
    // {"<index>":"<radiograph id>",...} in ascending numeric index order.
    static QString encodeSlots(const Slots &filled);

    // With no radiograph the slot is emptied; otherwise the radiograph leaves any other slot first,
    // since one film sits in at most one slot.
    RadiographMount withSlot(int slot, const std::optional<QString> &radiographId) const;
    RadiographMount copyWith(const std::optional<QString> &newName, const std::optional<Slots> &newSlots) const;
};

} // namespace orvik
