#include "presentation/shared/app_scope.h"

#include "core/errors/app_exception.h"

#include <QObject>

namespace orvik {

AppScope &AppScope::of(const QObject *context)
{
    for (const QObject *o = context; o; o = o->parent()) {
        if (auto *scope = dynamic_cast<AppScope *>(const_cast<QObject *>(o)))
            return *scope;
    }
    throw StateError(QStringLiteral("no application scope above this view"));
}

} // namespace orvik
