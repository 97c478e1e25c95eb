#include "presentation/shared/actions/profile_tile_strip.h"

#include "l10n/app_localizations.h"
#include "presentation/shared/kit/controls.h"

#include "presentation/shared/theme/adaptive_layouts.h"

namespace orvik {

MaterialIcon catalogueGlyph(const CatalogueIcon &icon)
{
    return MaterialIcon{QString::fromLatin1(icon.name), icon.style, icon.mirrored};
}

ProfileTileStrip::ProfileTileStrip(ProfileSection section, std::function<void(const ProfileTile &)> onTap, QWidget *parent)
    : QWidget(parent), tiles_(visibleProfileTiles(section))
{
    const auto l10n = AppLocalizations::of(parent ? static_cast<const QObject *>(parent) : this);
    // tiles wrap onto further rows rather than shrink their labels
    auto *row = new ResponsiveGrid(
        this, ResponsiveGrid::Options{.minTileWidth = 150, .maxColumns = 6, .spacing = 12, .runSpacing = 12});
    row->setContentsMargins(0, 0, 0, 0);
    for (const ProfileTile &tile : tiles_) {
        auto *view = new ActionTile(
            catalogueGlyph(tile.icon), ((*l10n).*tile.label)(),
            [onTap, tile] {
                if (onTap)
                    onTap(tile);
            },
            this);
        views_ << view;
        row->addWidget(view);
    }
}

} // namespace orvik
