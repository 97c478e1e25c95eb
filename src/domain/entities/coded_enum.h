#pragma once

#include <QLatin1String>
#include <QString>

#include <array>
#include <cstddef>

namespace orvik {

// Enumerations stored as their value's exact name. Decoding matches the stored text against the
// names exactly (case-sensitive, untrimmed) and yields the fallback for anything else, a missing
// (null) text included.
template <class E, std::size_t N>
struct CodedEnum {
    std::array<QLatin1String, N> names; // in declaration order

    QString code(E value) const
    {
        const auto i = static_cast<std::size_t>(value);
        return i < N ? QString(names[i]) : QString();
    }

    E fromCode(const QString &text, E fallback) const
    {
        for (std::size_t i = 0; i < N; ++i) {
            if (text == names[i])
                return static_cast<E>(i);
        }
        return fallback;
    }
};

} // namespace orvik
