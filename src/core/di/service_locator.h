#pragma once

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <utility>

namespace orvik {

// The process-wide registry of services, keyed by registered type (usually an interface) and an
// optional instance name. Lazily created singletons are built on the UI thread at their first lookup.
class ServiceLocator {
public:
    class NotRegistered : public std::logic_error {
    public:
        using std::logic_error::logic_error;
    };
    class AlreadyRegistered : public std::logic_error {
    public:
        using std::logic_error::logic_error;
    };

    template <class T>
    void registerSingleton(std::shared_ptr<T> instance, const QString &name = {})
    {
        put<T>(name, Entry{Kind::Eager, std::static_pointer_cast<void>(std::move(instance)), {}});
    }

    template <class T, class F>
    void registerLazySingleton(F builder, const QString &name = {})
    {
        put<T>(name, Entry{Kind::Lazy, nullptr, [b = std::move(builder)]() -> std::shared_ptr<void> {
                               std::shared_ptr<T> built = b();
                               return std::static_pointer_cast<void>(built);
                           }});
    }

    template <class T, class F>
    void registerFactory(F builder, const QString &name = {})
    {
        put<T>(name, Entry{Kind::Factory, nullptr, [b = std::move(builder)]() -> std::shared_ptr<void> {
                               std::shared_ptr<T> built = b();
                               return std::static_pointer_cast<void>(built);
                           }});
    }

    // A singleton's object (kept by the registry) or a new factory object (owned by the caller).
    template <class T>
    std::shared_ptr<T> get(const QString &name = {})
    {
        return std::static_pointer_cast<T>(resolve(Key{std::type_index(typeid(T)), name}, typeid(T).name()));
    }

    template <class T>
    bool isRegistered(const QString &name = {}) const
    {
        return entries_.count(Key{std::type_index(typeid(T)), name}) > 0;
    }

    void setAllowReassignment(bool allow) { allowReassignment_ = allow; }
    bool allowReassignment() const { return allowReassignment_; }

    // Forgets every registration (tests, and a fresh set-up).
    void reset();

private:
    enum class Kind { Eager, Lazy, Factory };
    struct Entry {
        Kind kind;
        std::shared_ptr<void> instance;
        std::function<std::shared_ptr<void>()> builder;
    };
    struct Key {
        std::type_index type;
        QString name;
        bool operator<(const Key &o) const
        {
            if (type != o.type)
                return type < o.type;
            return name < o.name;
        }
    };

    template <class T>
    void put(const QString &name, Entry entry)
    {
        putEntry(Key{std::type_index(typeid(T)), name}, std::move(entry), typeid(T).name());
    }
    void putEntry(Key key, Entry entry, const char *typeName);
    std::shared_ptr<void> resolve(const Key &key, const char *typeName);

    std::map<Key, Entry> entries_;
    bool allowReassignment_ = false;
};

// The one registry of the process.
ServiceLocator &sl();

} // namespace orvik
