#include "core/di/service_locator.h"

#include <string>

namespace orvik {

ServiceLocator &sl()
{
    static ServiceLocator registry;
    return registry;
}

void ServiceLocator::reset()
{
    entries_.clear();
    allowReassignment_ = false;
}

void ServiceLocator::putEntry(Key key, Entry entry, const char *typeName)
{
    if (entries_.count(key) && !allowReassignment_)
        throw AlreadyRegistered(std::string("already registered: ") + typeName + " " + key.name.toStdString());
    entries_.insert_or_assign(std::move(key), std::move(entry));
}

std::shared_ptr<void> ServiceLocator::resolve(const Key &key, const char *typeName)
{
    auto it = entries_.find(key);
    if (it == entries_.end())
        throw NotRegistered(std::string("not registered: ") + typeName + " " + key.name.toStdString());
    Entry &entry = it->second;
    switch (entry.kind) {
    case Kind::Eager: return entry.instance;
    case Kind::Lazy:
        if (!entry.instance) {
            // a builder that throws keeps nothing; the next lookup builds again
            auto built = entry.builder();
            // the builder may itself have registered things; look the entry up again
            auto again = entries_.find(key);
            if (again != entries_.end() && !again->second.instance)
                again->second.instance = built;
            return built;
        }
        return entry.instance;
    case Kind::Factory: return entry.builder();
    }
    return nullptr;
}

} // namespace orvik
