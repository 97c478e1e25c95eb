#pragma once

#include "presentation/shared/theme/material_icon.h"

#include <QColor>
#include <QString>

#include <optional>

class QWidget;

namespace orvik {

class KitTexts;
class ClinicConfig;
struct RudodazaThemeData;

// One label, icon and colour per visit status and per confirmation answer, alike on every screen. A
// clinic's own colour is drawn exactly as chosen; the built-in colours are kept readable on the theme's
// surface and canvas. Every text passes the status normalisation first.
class VisitStatusVisuals {
public:
    static QString label(const KitTexts &texts, const std::optional<QString> &status);
    static MaterialIcon icon(const std::optional<QString> &status);
    static QColor color(const QWidget *context, const std::optional<QString> &status);
    static QColor color(const RudodazaThemeData &theme, const ClinicConfig &config,
                        const std::optional<QString> &status);
    static std::optional<QColor> overrideColor(const ClinicConfig &config, const std::optional<QString> &status);
    static QColor defaultColor(const RudodazaThemeData &theme, const std::optional<QString> &status);

    static QString confirmationLabel(const KitTexts &texts, const std::optional<QString> &answer);
    static QColor confirmationColor(const QWidget *context, const std::optional<QString> &answer);
    static QColor confirmationColor(const RudodazaThemeData &theme, const ClinicConfig &config,
                                    const std::optional<QString> &answer);
    static std::optional<QColor> confirmationOverrideColor(const ClinicConfig &config,
                                                           const std::optional<QString> &answer);
    static QColor confirmationDefaultColor(const RudodazaThemeData &theme, const std::optional<QString> &answer);

    // The built-in colour before it is made legible (the brand for in chair).
    static QColor builtInColor(const RudodazaThemeData &theme, const std::optional<QString> &status);
    static QColor builtInConfirmationColor(const RudodazaThemeData &theme, const std::optional<QString> &answer);

private:
    static QColor legible(const RudodazaThemeData &theme, const QColor &colour, double minRatio, bool washed);
};

} // namespace orvik
