#pragma once

#include "domain/access/surface_catalog.h"
#include "presentation/shared/theme/material_icon.h"

namespace orvik {

// The glyph of a catalogue icon in the kit's icon fonts.
MaterialIcon catalogueGlyph(const CatalogueIcon &icon);

} // namespace orvik
