#include "domain/use_cases/onboarding/booking_link.h"

#include <QUrl>

namespace orvik {

namespace {

std::optional<QString> &base()
{
    static std::optional<QString> address;
    return address;
}

} // namespace

const QRegularExpression &BookingLink::slugPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^[a-z0-9][a-z0-9-]{1,38}[a-z0-9]$"));
    return pattern;
}

QString BookingLink::normalizeSlug(const QString &slug)
{
    return slug.trimmed().toLower();
}

bool BookingLink::isValidSlug(const QString &slug)
{
    return slugPattern().match(slug).hasMatch();
}

std::optional<QString> BookingLink::build(bool bookingEnabled, const QString &languageCode,
                                          const std::optional<QString> &slug)
{
    if (!bookingEnabled || !base())
        return std::nullopt;
    const QString name = normalizeSlug(slug.value_or(QString()));
    if (!isValidSlug(name))
        return std::nullopt;
    const QString language = languageCode == QLatin1String("fa") ? QStringLiteral("fa") : QStringLiteral("en");
    return *base() + QLatin1Char('/') + language + QStringLiteral("/book?c=") + name;
}

void BookingLink::setBaseAddress(const QString &address)
{
    QString a = address.trimmed();
    while (a.endsWith(QLatin1Char('/')))
        a.chop(1);
    const QUrl url(a, QUrl::StrictMode);
    const bool usable = url.isValid() && !url.host().isEmpty()
        && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"))
        && !url.hasQuery() && !url.hasFragment();
    base() = usable ? std::optional<QString>(a) : std::nullopt;
}

bool BookingLink::configure(const QMap<QString, QString> &environment)
{
    setBaseAddress(environment.value(kBaseAddressKey));
    return base().has_value();
}

const std::optional<QString> &BookingLink::baseAddress()
{
    return base();
}

} // namespace orvik
