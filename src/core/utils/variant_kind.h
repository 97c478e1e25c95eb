#pragma once

#include <QMetaType>
#include <QVariant>

namespace orvik {

// Whether a variant holds a whole number of any width (not a bool, not a real).
inline bool isIntegralVariant(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort: return true;
    default: return false;
    }
}

} // namespace orvik
