#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace orvik {

struct PerioExam {
    QString id;
    QString patientId;
    QDateTime dateRecorded;
    std::optional<QString> examinerId;
    std::optional<QString> createdBy;
};

// One tooth of one exam; the site lists follow the charting's site order (normally six sites).
struct PerioMeasurement {
    QString id;
    QString examId;
    int toothNumber = 0; // FDI
    QList<int> probingDepths; // mm; 0 = not probed
    QList<bool> bleedingSites;
    QList<bool> suppurationSites;
    QList<int> recessionSites; // mm, may be negative
    std::optional<int> mobility;
    std::optional<int> furcation;

    bool hasEntry() const;
    bool isProbed(int site) const;
    // Depth plus recession per probing site, never below 0.
    QList<int> clinicalAttachment() const;
    int maxCal() const;
    int maxDepth() const;
    int bleedingCount() const;
    int suppurationCount() const;
    // Same tooth and values; ids and exam ids are not compared.
    bool sameValuesAs(const PerioMeasurement &other) const;
};

} // namespace orvik
