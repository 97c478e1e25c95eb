#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace orvik {

// What the router hands a page's factory: where the page stands and the page's constructor arguments
// by name, as the route table sets them.
struct PageArguments {
    QString pageClass;
    // The navigation's location (with its query) for the top page; the matched path for a page below it.
    QString location;
    QString matchedPath;
    QMap<QString, QString> pathParameters; // decoded
    QMap<QString, QString> queryParameters;
    QVariant extra;
    QVariantMap values;
    // The patient pickers: the chosen patient's id -> the location to go to next.
    std::function<QString(const QString &patientId)> destination;

    // A path parameter that is missing reads as the empty text.
    QString pathParameter(const QString &name) const { return pathParameters.value(name); }
    std::optional<QString> query(const QString &name) const
    {
        const auto it = queryParameters.constFind(name);
        return it == queryParameters.constEnd() ? std::nullopt : std::optional<QString>(*it);
    }

    // Argument readers: a missing or null argument is the empty text, none, false or the fallback.
    bool has(const QString &name) const
    {
        const QVariant v = values.value(name);
        return v.isValid() && !v.isNull();
    }
    QString text(const QString &name) const { return optionalText(name).value_or(QString()); }
    std::optional<QString> optionalText(const QString &name) const
    {
        return has(name) ? std::optional<QString>(values.value(name).toString()) : std::nullopt;
    }
    bool flag(const QString &name) const { return values.value(name).toBool(); }
    int integer(const QString &name, int fallback = 0) const
    {
        return has(name) ? values.value(name).toInt() : fallback;
    }
    std::optional<QDateTime> dateTime(const QString &name) const
    {
        return has(name) ? std::optional<QDateTime>(values.value(name).toDateTime()) : std::nullopt;
    }
};

// A page that can take new arguments in place: the router hands them over when a navigation lands on the
// same (not keyed) route again, for example the same list with another query.
class RoutedPage {
public:
    virtual ~RoutedPage() = default;
    virtual void updateArguments(const PageArguments &arguments) = 0;
};

} // namespace orvik
