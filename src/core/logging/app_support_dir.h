#pragma once

#include <QString>

#include <functional>

#include <qcorotask.h>

namespace orvik {

// The platform's application-support folder (%APPDATA%\Halvaro\Orvik on Windows).
QString platformAppSupportDir();
// The operating system's name as the logs and telemetry give it ("windows", "linux").
QString platformName();

// The application-support folder as the storage services ask for it; resolve is replaceable.
class AppSupportDir {
public:
    using Resolver = std::function<QCoro::Task<QString>()>;

    static QCoro::Task<QString> get();
    static void setResolver(Resolver resolver);
    static void resetResolver();
};

} // namespace orvik
