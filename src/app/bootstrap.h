#pragma once

#include "app/injection.h"
#include "core/secure/secure_storage.h"

#include <QString>

#include <memory>

#include <qcorotask.h>

class QNetworkAccessManager;

namespace orvik {
class PreferencesStore;
}

namespace orvik {

struct BootstrapOptions {
    // The environment file; empty means ".env" beside the executable.
    QString envFilePath;
    // Handed to the backend client (absent in production).
    QNetworkAccessManager *httpClient = nullptr;
    // May replace registrations; runs last inside setupInjection.
    RegistryOverrides overrides;
    // The operating system's secure storage; absent means the platform's own.
    std::shared_ptr<SecureStorage> secureStorage;
    // The preferences store opened by the process entry; absent means open it here.
    std::shared_ptr<PreferencesStore> preferences;
};

// The application's start-up after the first frame. Throws on a missing environment value or on
// any failure of an awaited step; the bootstrap gate then shows the start-up error screen.
QCoro::Task<> bootstrapApp(BootstrapOptions options = {});

} // namespace orvik
