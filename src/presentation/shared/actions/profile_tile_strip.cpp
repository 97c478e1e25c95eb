#include "presentation/shared/actions/profile_tile_strip.h"

#include "l10n/app_localizations.h"
#include "presentation/shared/kit/controls.h"

#include <QHBoxLayout>

namespace orvik {

MaterialIcon catalogueGlyph(const CatalogueIcon &icon)
{
    return MaterialIcon{QString::fromLatin1(icon.name), icon.style, icon.mirrored};
}

ProfileTileStrip::ProfileTileStrip(ProfileSection section, std::function<void(const ProfileTile &)> onTap,
                                   QWidget *parent)
    : QWidget(parent), tiles_(visibleProfileTiles(section))
{
    const auto l10n = AppLocalizations::of(parent ? static_cast<const QObject *>(parent) : this);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    for (const ProfileTile &tile : tiles_) {
        auto *view = new ActionTile(catalogueGlyph(tile.icon), ((*l10n).*tile.label)(), [onTap, tile] {
            if (onTap)
                onTap(tile);
        }, this);
        views_ << view;
        row->addWidget(view);
    }
    row->addStretch(1);
}

} // namespace orvik
