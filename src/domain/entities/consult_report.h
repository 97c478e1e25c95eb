#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace orvik {

// A pathology consult's result in named parts, from the consult JSON or older headed text.
struct PathologyReport {
    std::optional<QString> findings;
    std::optional<QString> impression;
    QStringList differential;
    std::optional<QString> recommendations; // the consult's list joined with line feeds
    std::optional<QString> diagnosis;
    std::optional<QString> confidence;
    QStringList redFlags;
    std::optional<bool> biopsyRecommended;
    std::optional<bool> refer;
    std::optional<QString> limitations;

    bool hasStructuredContent() const;
};

// An etiology consult's result in named parts.
struct EtiologyReport {
    std::optional<QString> findings;
    std::optional<QString> likelyCause;
    std::optional<QString> confidence;
    QStringList differential;
    QStringList redFlags;
    QStringList nextSteps;
    std::optional<bool> refer;
    std::optional<QString> limitations;

    bool hasStructuredContent() const; // findings do not count
};

} // namespace orvik
