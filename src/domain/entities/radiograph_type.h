#pragma once

#include <QString>

namespace orvik {

enum class RadiographType { periapical, bitewing, panoramic, cbct, intraoralPhoto, other };

struct RadiographTypeX {
    static QString code(RadiographType type);
    // Exact name ("IntraoralPhoto" is not "intraoralPhoto"); anything else is other.
    static RadiographType fromCode(const QString &text);
};

} // namespace orvik
