#pragma once

#include "core/prefs/preferences_store.h"
#include "data/auth/auth_repository.h"

#include <QMap>

#include <functional>
#include <memory>

namespace orvik {

class SupabaseClient;

// Members sign in with a user name, which "resolve-username" turns into the account's synthetic
// e-mail address; answers are cached in the preference daro_username_cache_v1. No e-mail reset.
class DaroIdentityStrategy final : public AuthIdentityStrategy {
public:
    using Resolver = std::function<QCoro::Task<QString>(QString username)>;
    static inline const QString kCacheKey = QStringLiteral("daro_username_cache_v1");

    DaroIdentityStrategy(std::shared_ptr<PreferencesStore> prefs, Resolver resolver = {},
                         SupabaseClient *client = nullptr);

    QCoro::Task<QString> toAuthEmail(QString identifier) override;
    bool offersEmailReset() const override { return false; }
    void forget(const QString &identifier) override;

    // The server-function resolver.
    static QCoro::Task<QString> resolveWithBackend(SupabaseClient &client, QString username);

private:
    void hydrate();
    void persist();

    std::shared_ptr<PreferencesStore> prefs_;
    Resolver resolver_;
    QMap<QString, QString> cache_;
    bool hydrated_ = false;
};

} // namespace orvik
