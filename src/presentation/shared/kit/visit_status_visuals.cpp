#include "presentation/shared/kit/visit_status_visuals.h"

#include "core/utils/color_hex.h"
#include "data/local/config/clinic_config.h"
#include "domain/entities/confirmation_status.h"
#include "domain/entities/visit_status.h"
#include "l10n/areas/kit_texts.h"
#include "presentation/shared/kit/readable_colour.h"
#include "presentation/shared/theme/theme.h"

namespace orvik {

namespace {

struct StatusLook {
    const QString &value;
    QString (KitTexts::*label)() const;
    const char *icon;
    AppFonts::IconStyle style;
    QRgb light; // 0: the theme's brand
    QRgb dark;
};

const std::array<StatusLook, 8> &statusLooks()
{
    using S = AppFonts::IconStyle;
    static const std::array<StatusLook, 8> looks{{
        {VisitStatus::scheduled, &KitTexts::visitStatusScheduled, "schedule", S::regular, 0xFF475569, 0xFFCBD5E1},
        {VisitStatus::confirmed, &KitTexts::visitStatusConfirmed, "event_available", S::outlined, 0xFF1D4ED8,
         0xFF93C5FD},
        {VisitStatus::arrived, &KitTexts::visitStatusArrived, "login", S::regular, 0xFF92400E, 0xFFFCD34D},
        {VisitStatus::inChair, &KitTexts::visitStatusInChair, "chair_alt", S::outlined, 0, 0},
        {VisitStatus::completed, &KitTexts::visitStatusCompleted, "check_circle_outline", S::regular,
         0xFF15803D, 0xFF4ADE80},
        {VisitStatus::checkedOut, &KitTexts::visitStatusCheckedOut, "logout", S::regular, 0xFF6D28D9,
         0xFFC4B5FD},
        {VisitStatus::noShow, &KitTexts::visitStatusNoShow, "person_off", S::outlined, 0xFFB91C1C, 0xFFF87171},
        {VisitStatus::cancelled, &KitTexts::visitStatusCancelled, "cancel", S::outlined, 0xFF57534E,
         0xFFA8A29E},
    }};
    return looks;
}

const StatusLook &lookOf(const std::optional<QString> &status)
{
    const QString value = VisitStatus::normalize(status);
    for (const StatusLook &look : statusLooks())
        if (look.value == value)
            return look;
    return statusLooks().front();
}

struct AnswerLook {
    const QString &value;
    QString (KitTexts::*label)() const;
    QRgb light;
    QRgb dark;
};

const AnswerLook &answerOf(const std::optional<QString> &answer)
{
    static const std::array<AnswerLook, 5> looks{{
        {ConfirmationStatus::unconfirmed, &KitTexts::confirmationUnconfirmed, 0xFF64748B, 0xFF94A3B8},
        {ConfirmationStatus::confirmed, &KitTexts::confirmationConfirmed, 0xFF15803D, 0xFF4ADE80},
        {ConfirmationStatus::sent, &KitTexts::confirmationSent, 0xFF92400E, 0xFFFCD34D},
        {ConfirmationStatus::declined, &KitTexts::confirmationDeclined, 0xFFB91C1C, 0xFFF87171},
        {ConfirmationStatus::leftMessage, &KitTexts::confirmationLeftMessage, 0xFF1D4ED8, 0xFF93C5FD},
    }};
    const QString value = ConfirmationStatus::normalize(answer);
    for (const AnswerLook &look : looks)
        if (look.value == value)
            return look;
    return looks.front();
}

std::optional<QColor> clinicColour(const QMap<QString, QString> &map, const QString &key)
{
    const auto it = map.constFind(key);
    return it == map.constEnd() ? std::nullopt : colorFromHex(*it);
}

} // namespace

QString VisitStatusVisuals::label(const KitTexts &texts, const std::optional<QString> &status)
{
    return (texts.*lookOf(status).label)();
}

MaterialIcon VisitStatusVisuals::icon(const std::optional<QString> &status)
{
    const StatusLook &look = lookOf(status);
    return MaterialIcon{QString::fromLatin1(look.icon), look.style};
}

QColor VisitStatusVisuals::builtInColor(const RudodazaThemeData &theme, const std::optional<QString> &status)
{
    const StatusLook &look = lookOf(status);
    if (look.light == 0)
        return theme.colors.brand;
    return QColor::fromRgba(theme.dark() ? look.dark : look.light);
}

QColor VisitStatusVisuals::builtInConfirmationColor(const RudodazaThemeData &theme, const std::optional<QString> &answer)
{
    const AnswerLook &look = answerOf(answer);
    return QColor::fromRgba(theme.dark() ? look.dark : look.light);
}

QColor VisitStatusVisuals::legible(const RudodazaThemeData &theme, const QColor &colour, double minRatio, bool washed)
{
    const QColor onSurface = readableOn(colour, theme.colors.surface, washed ? 0.12 : 0.0, minRatio);
    return readableOn(onSurface, theme.colors.canvas, washed ? 0.18 : 0.0, minRatio);
}

std::optional<QColor> VisitStatusVisuals::overrideColor(const ClinicConfig &config, const std::optional<QString> &status)
{
    return clinicColour(config.visitStatusColors, VisitStatus::normalize(status));
}

QColor VisitStatusVisuals::defaultColor(const RudodazaThemeData &theme, const std::optional<QString> &status)
{
    return legible(theme, builtInColor(theme, status), 4.5, true);
}

QColor VisitStatusVisuals::color(const RudodazaThemeData &theme, const ClinicConfig &config,
                                 const std::optional<QString> &status)
{
    if (const std::optional<QColor> own = overrideColor(config, status))
        return *own;
    return defaultColor(theme, status);
}

QColor VisitStatusVisuals::color(const QWidget *context, const std::optional<QString> &status)
{
    return color(Theme::of(context), ClinicConfig::instance(), status);
}

QString VisitStatusVisuals::confirmationLabel(const KitTexts &texts, const std::optional<QString> &answer)
{
    return (texts.*answerOf(answer).label)();
}

std::optional<QColor> VisitStatusVisuals::confirmationOverrideColor(const ClinicConfig &config,
                                                                    const std::optional<QString> &answer)
{
    return clinicColour(config.confirmationStatusColors, ConfirmationStatus::normalize(answer));
}

QColor VisitStatusVisuals::confirmationDefaultColor(const RudodazaThemeData &theme, const std::optional<QString> &answer)
{
    return legible(theme, builtInConfirmationColor(theme, answer), 3.0, false);
}

QColor VisitStatusVisuals::confirmationColor(const RudodazaThemeData &theme, const ClinicConfig &config,
                                             const std::optional<QString> &answer)
{
    if (const std::optional<QColor> own = confirmationOverrideColor(config, answer))
        return *own;
    return confirmationDefaultColor(theme, answer);
}

QColor VisitStatusVisuals::confirmationColor(const QWidget *context, const std::optional<QString> &answer)
{
    return confirmationColor(Theme::of(context), ClinicConfig::instance(), answer);
}

} // namespace orvik
