#pragma once

#include "data/datasources/local/twain/twain_worker_protocol.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include <qcorotask.h>

namespace orvik {

// A provider of TWAIN captures: the native plug-in, or both paths behind the sensor capture service.
class SensorCapture {
public:
    virtual ~SensorCapture() = default;
    virtual QCoro::Task<bool> isAvailable() = 0;
    virtual QCoro::Task<QStringList> listSources() = 0;
    virtual QCoro::Task<QList<TwainSourceDetail>> listSourceDetails() = 0;
    // True when the user chose a source.
    virtual QCoro::Task<bool> selectSource() = 0;
    // The PNG bytes of one image, or none.
    virtual QCoro::Task<std::optional<QByteArray>> capture(std::optional<QString> source) = 0;
};

} // namespace orvik
