#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

namespace orvik::test {

// Runs the enclosing scope under a fixed local time zone and restores the previous one.
class LocalZone {
public:
    explicit LocalZone(const char *zone) : had_(qEnvironmentVariableIsSet("TZ")), previous_(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~LocalZone()
    {
        if (had_)
            qputenv("TZ", previous_);
        else
            qunsetenv("TZ");
        tzset();
    }
    LocalZone(const LocalZone &) = delete;
    LocalZone &operator=(const LocalZone &) = delete;

private:
    bool had_;
    QByteArray previous_;
};

} // namespace orvik::test
