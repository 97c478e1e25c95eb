#include "data/auth/daro_identity_strategy.h"

#include "core/logging/app_logger.h"
#include "data/datasources/remote/backend_errors.h"
#include "data/datasources/remote/json_body.h"
#include "data/datasources/remote/supabase_client.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace orvik {

namespace {
const QString kDaroIdentityTag = QStringLiteral("DaroIdentity");
}

DaroIdentityStrategy::DaroIdentityStrategy(std::shared_ptr<PreferencesStore> prefs, Resolver resolver,
                                           SupabaseClient *client)
    : prefs_(std::move(prefs)), resolver_(std::move(resolver))
{
    if (!resolver_)
        resolver_ = [client](QString username) {
            return resolveWithBackend(client ? *client : SupabaseClient::instance(), std::move(username));
        };
}

QCoro::Task<QString> DaroIdentityStrategy::resolveWithBackend(SupabaseClient &client, QString username)
{
    std::optional<QString> email;
    std::exception_ptr unreachable;
    try {
        const FunctionResponse answer =
            co_await client.invoke(QStringLiteral("resolve-username"), jsonBodyOf(QStringLiteral("username"), username));
        const QJsonValue v = answer.data.toObject().value(QStringLiteral("synthetic_email"));
        if (answer.data.isObject() && v.isString() && !v.toString().isEmpty())
            email = v.toString();
    } catch (const FunctionException &e) {
        if (e.isFetchFailure())
            unreachable = e.fetchFailure();
    } catch (...) {
    }
    // A backend out of reach is not a wrong user name: the sign-in reports the connection as it does for an
    // e-mail address.
    if (unreachable) {
        AppLogger::info(kDaroIdentityTag, QStringLiteral("resolve-username could not be reached"));
        std::rethrow_exception(unreachable);
    }
    if (!email) {
        AppLogger::info(kDaroIdentityTag, QStringLiteral("resolve-username failed for a username"));
        throw AppException(QStringLiteral("Invalid username or password."));
    }
    co_return *email;
}

void DaroIdentityStrategy::hydrate()
{
    if (hydrated_)
        return;
    hydrated_ = true;
    try {
        const auto stored = prefs_ ? prefs_->getString(kCacheKey) : std::nullopt;
        if (!stored || stored->isEmpty())
            return;
        QJsonParseError err{};
        const QJsonDocument doc = QJsonDocument::fromJson(stored->toUtf8(), &err);
        if (err.error != QJsonParseError::NoError)
            throw AppException(QStringLiteral("FormatException: ") + err.errorString());
        const QJsonObject o = doc.object();
        for (auto it = o.begin(); it != o.end(); ++it)
            if (it.value().isString() && !cache_.contains(it.key()))
                cache_.insert(it.key(), it.value().toString());
    } catch (const std::exception &e) {
        AppLogger::info(kDaroIdentityTag, QStringLiteral("username cache hydrate skipped: ") + errorText(e));
    }
}

void DaroIdentityStrategy::persist()
{
    QJsonObject o;
    for (auto it = cache_.begin(); it != cache_.end(); ++it)
        o.insert(it.key(), it.value());
    if (!prefs_ || !prefs_->setString(kCacheKey, QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact))))
        AppLogger::info(kDaroIdentityTag,
                        QStringLiteral("username cache persist skipped: the preference could not be saved"));
}

QCoro::Task<QString> DaroIdentityStrategy::toAuthEmail(QString identifier)
{
    const QString trimmed = identifier.trimmed();
    if (trimmed.isEmpty() || trimmed.contains(QLatin1Char('@')))
        co_return trimmed;
    const QString key = trimmed.toLower();
    hydrate();
    const QString cached = cache_.value(key);
    if (!cached.isEmpty())
        co_return cached;
    const QString email = co_await resolver_(key);
    cache_.insert(key, email);
    persist();
    co_return email;
}

void DaroIdentityStrategy::forget(const QString &identifier)
{
    const QString key = identifier.trimmed().toLower();
    if (key.isEmpty() || key.contains(QLatin1Char('@')) || !cache_.remove(key))
        return;
    persist();
}

} // namespace orvik
