#pragma once

#include "domain/access/surface_catalog.h"
#include "presentation/shared/theme/material_icon.h"

#include <QWidget>

#include <functional>

namespace orvik {

class ActionTile;

// The glyph of a catalogue icon in the kit's icon fonts.
MaterialIcon catalogueGlyph(const CatalogueIcon &icon);

// One section's action tiles of the patient profile, as the member may see them now, in catalogue order;
// a tap hands the tile to the page, which opens its route or runs its action.
class ProfileTileStrip : public QWidget {
public:
    ProfileTileStrip(ProfileSection section, std::function<void(const ProfileTile &)> onTap, QWidget *parent = nullptr);
    const QList<ProfileTile> &tiles() const { return tiles_; }
    QList<ActionTile *> tileViews() const { return views_; }

private:
    QList<ProfileTile> tiles_;
    QList<ActionTile *> views_;
};

} // namespace orvik
