#pragma once

#include "domain/entities/provider.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace orvik {

// The schedule colours a provider can be given, in the editor's order (ARGB).
inline constexpr std::array<std::uint32_t, 8> kProviderColours{0xFF1565C0, 0xFF2E7D32, 0xFF6A1B9A, 0xFFC62828,
                                                               0xFFEF6C00, 0xFF00838F, 0xFFAD1457, 0xFF4E342E};

// The letter of a provider's avatar: the name's first character in upper case, "?" for an empty name.
QString providerInitial(const QString &name);

// What the editor holds: the typed name and title, the chosen colour (none until one is chosen) and the
// active flag.
struct ProviderDraft {
    QString name;
    QString title;
    std::optional<std::uint32_t> colour;
    bool active = true;
    bool operator==(const ProviderDraft &) const = default;
};

// The editor's first values: the provider's own, or an empty active draft for a new one.
ProviderDraft providerDraftOf(const std::optional<Provider> &provider);

// The provider a save stores: the id given (a new UUID when it is empty), the trimmed name and title, the
// colour and the flag; none while the trimmed name is empty.
std::optional<Provider> providerFromDraft(const ProviderDraft &draft, const QString &id);

} // namespace orvik
