#include "core/json/same_structure.h"

namespace orvik::json {

bool sameStructure(const Value &a, const Value &b)
{
    if (a.isNumber() && b.isNumber())
        return a.toDouble() == b.toDouble();
    if (a.isObject() && b.isObject()) {
        const Object &x = a.toObject();
        const Object &y = b.toObject();
        if (x.size() != y.size())
            return false;
        for (const QString &key : x.keys())
            if (!y.contains(key) || !sameStructure(x.value(key), y.value(key)))
                return false;
        return true;
    }
    if (a.isArray() && b.isArray()) {
        const Array &x = a.toArray();
        const Array &y = b.toArray();
        if (x.size() != y.size())
            return false;
        for (int i = 0; i < x.size(); ++i)
            if (!sameStructure(x.at(i), y.at(i)))
                return false;
        return true;
    }
    return a == b;
}

} // namespace orvik::json
