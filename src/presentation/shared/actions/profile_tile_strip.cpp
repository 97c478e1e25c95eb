#include "presentation/shared/actions/profile_tile_strip.h"

namespace orvik {

MaterialIcon catalogueGlyph(const CatalogueIcon &icon)
{
    return MaterialIcon{QString::fromLatin1(icon.name), icon.style, icon.mirrored};
}

} // namespace orvik
