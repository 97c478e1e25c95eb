#pragma once

#include "core/di/service_locator.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace orvik {

// One store of an area: its registry entry, the remote tables its first lookup registers with the sync
// engine, and its place in the clinic's sync start.
struct StoreDeclaration {
    // The registered interface ("ClinicSettingsRepository").
    QString name;
    // Its place in the clinic's touch order (1 = touched first); the ranks of all areas interleave.
    int touchRank = 0;
    // The remote tables the store registers, in the order it registers them.
    QStringList tables;
    // Also synced on a lab member's device.
    bool lab = false;
    std::function<void(ServiceLocator &)> registerIn;
    // Looks the store up (registering its tables) and does what must follow that lookup.
    std::function<void()> touch;

    StoreDeclaration &syncedForLab()
    {
        lab = true;
        return *this;
    }

    // Runs after the lookup at every touch (the store is registered by then).
    StoreDeclaration &afterTouch(std::function<void()> step)
    {
        touch = [lookUp = std::move(touch), s = std::move(step)] {
            lookUp();
            s();
        };
        return *this;
    }
};

// What one area of the application brings: its services, its stores and its pages. Each area declares
// itself in one file of its own folder under src/app/areas/.
struct AreaModule {
    QString name;
    // Registry entries and fixed settings, run in this order by setupInjection.
    std::vector<std::function<void(ServiceLocator &)>> services;
    std::vector<StoreDeclaration> stores;
    // Page factory registrations, run before the router is built.
    std::vector<std::function<void()>> pages;

    explicit AreaModule(QString areaName) : name(std::move(areaName)) { }

    // A lazily created singleton registered as T.
    template <class T, class F>
    void service(F builder)
    {
        services.push_back([b = std::move(builder)](ServiceLocator &registry) { registry.registerLazySingleton<T>(b); });
    }

    // Any other registration step (eager instances, factories, engine settings).
    void setup(std::function<void(ServiceLocator &)> step) { services.push_back(std::move(step)); }

    // A store registered as T, built lazily by the builder; its first lookup registers the tables.
    template <class T, class F>
    StoreDeclaration &store(const char *interfaceName, int touchRank, QStringList tables, F builder)
    {
        StoreDeclaration d;
        d.name = QString::fromLatin1(interfaceName);
        d.touchRank = touchRank;
        d.tables = std::move(tables);
        d.registerIn = [b = std::move(builder)](ServiceLocator &registry) {
            registry.registerLazySingleton<T>([b]() -> std::shared_ptr<T> { return b(); });
        };
        d.touch = [] {
            if (sl().isRegistered<T>())
                (void)sl().get<T>();
        };
        stores.push_back(std::move(d));
        return stores.back();
    }
};

} // namespace orvik
