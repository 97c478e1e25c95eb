#pragma once

#include "core/dental/tooth_numbering.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvik {

// A tooth token (Persian digits, "#" and case allowed) as an FDI number, or none.
std::optional<int> toothTokenToFdi(const QString &token, ToothNumberingSystem system = ToothNumberingSystem::fdi);
// FDI numbers in order of first mention, without repeats.
QList<int> parseToothList(const std::optional<QString> &text, ToothNumberingSystem system = ToothNumberingSystem::fdi);
// The tokens that name no tooth, trimmed, in order, repeats included.
QStringList invalidToothTokens(const std::optional<QString> &text,
                               ToothNumberingSystem system = ToothNumberingSystem::fdi);
// The parsed list joined with ", ", or none when empty.
std::optional<QString> normalizeToothList(const std::optional<QString> &text,
                                          ToothNumberingSystem system = ToothNumberingSystem::fdi);

} // namespace orvik
