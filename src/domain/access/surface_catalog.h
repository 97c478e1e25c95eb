#pragma once

#include "core/alerts/alert_catalog.h"
#include "core/theme/app_fonts.h"
#include "domain/access/ai_tools.h"
#include "domain/access/capability.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace orvik {

class AppLocalizations;

// An icon of the catalogue by its glyph name in the Material icon fonts; the kit turns it into a glyph.
struct CatalogueIcon {
    const char *name;
    AppFonts::IconStyle style = AppFonts::IconStyle::regular;
    bool mirrored = false; // drawn mirrored in right-to-left text
};

using CatalogueLabel = QString (AppLocalizations::*)() const;
using CatalogueKeywords = QStringList (*)(const AppLocalizations &);

// One destination of the desktop side rail.
struct RailEntry {
    const char *surfaceId;
    CatalogueIcon icon;
    CatalogueLabel label;
};

// A rail destination for the member now, with its concrete route.
struct RudodazaNavDestination {
    CatalogueIcon icon;
    CatalogueLabel label;
    QString route;
};

// One screen entry of the command palette. The id is the key the palette remembers recent commands under;
// it is fixed, not derived from the route.
struct PaletteEntry {
    const char *id;
    const char *surfaceId;
    CatalogueIcon icon;
    CatalogueLabel label;
    CatalogueKeywords keywords = nullptr; // none: no search words beyond the label
    bool setupEntry = false;
    std::optional<AiTool> aiTool;
};

// A visible palette entry with its texts resolved for one language.
struct PaletteCommandData {
    QString id;
    CatalogueIcon icon;
    QString label;
    QString route;
    QStringList keywords;
};

enum class ProfileSection { primary, clinical, ai, administrative };
// What a tile does on the patient instead of opening its screen.
enum class ProfileAction { book, takePayment, aiSummary };

// One action tile of the patient profile page.
struct ProfileTile {
    ProfileSection section;
    const char *surfaceId;
    CatalogueIcon icon;
    CatalogueLabel label;
    std::optional<ProfileAction> action;
    std::optional<AiTool> aiTool;
    std::optional<Capability> capability;
    const char *query = nullptr; // added after "?" to the route the tile opens
};

// The constant lists the chrome is built from, each pointing at surfaces of SurfaceRegistry by id, and the
// filters over them for the member now. Every function returns a fresh list; nothing is cached, so a
// change of rights shows at the next call.
class SurfaceCatalogue {
public:
    static const QList<RailEntry> &rail();
    static const QList<PaletteEntry> &palette();
    static const QList<ProfileTile> &profileTiles();
};

// The surface's route pattern ("/home" for an unknown id), its first ":id" filled with the patient id.
QString surfaceRoute(const QString &surfaceId, const std::optional<QString> &patientId = std::nullopt);
QList<RudodazaNavDestination> railFor();
QList<PaletteCommandData> paletteFor(const AppLocalizations &l10n, bool includeSetup);
QList<PaletteCommandData> visiblePalette(const AppLocalizations &l10n);
// Tiles ignore the doctor scope: a scoped assistant keeps a tile whose palette entry is hidden.
QList<ProfileTile> profileTilesFor(ProfileSection section, const std::function<bool(Capability)> &test);
QList<ProfileTile> visibleProfileTiles(ProfileSection section);
// The location a tile without an action opens for the patient.
QString profileTileRoute(const ProfileTile &tile, const QString &patientId);

// The in-app location an alert opens, with the catalogue's routes.
QString alertRoute(AlertKind kind, const QJsonObject &args, const std::optional<QString> &entityId,
                   const std::optional<QString> &patientId);

} // namespace orvik
