#pragma once

#include <QMap>
#include <QRegularExpression>
#include <QString>

#include <optional>

namespace orvik {

// The clinic's public booking address: the booking site's base address, the language and the clinic's
// booking name. The base address is chosen at deployment (ORVIK_BOOKING_BASE_URL in the environment file);
// without it no address is built.
struct BookingLink {
    static inline const QString kBaseAddressKey = QStringLiteral("ORVIK_BOOKING_BASE_URL");

    // 3 to 40 lower-case Latin letters, digits and hyphens, beginning and ending with a letter or digit.
    static const QRegularExpression &slugPattern();
    // Trimmed and lower-cased.
    static QString normalizeSlug(const QString &slug);
    static bool isValidSlug(const QString &slug);

    // "<base>/<fa|en>/book?c=<slug>"; none when booking is off, the name fails the pattern or no base address
    // is set.
    static std::optional<QString> build(bool bookingEnabled, const QString &languageCode,
                                        const std::optional<QString> &slug);

    // The base address from the environment file's values: an http(s) address with a host, trailing slashes
    // dropped; anything else leaves no base address. Returns whether one is set.
    static bool configure(const QMap<QString, QString> &environment);
    static void setBaseAddress(const QString &address);
    static const std::optional<QString> &baseAddress();
};

} // namespace orvik
