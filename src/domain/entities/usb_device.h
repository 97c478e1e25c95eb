#pragma once

#include <QHashFunctions>
#include <QString>

#include <optional>

namespace orvik {

// A USB device present on the machine. Equal by vendor and product id; the name does not count.
struct UsbDevice {
    QString vendorId; // four lower-case hexadecimal digits
    QString productId; // four lower-case hexadecimal digits
    std::optional<QString> friendlyName;

    bool operator==(const UsbDevice &other) const { return vendorId == other.vendorId && productId == other.productId; }

    // "UsbDevice(abcd:1234 Sensor)", the name only when there is one.
    QString toString() const
    {
        QString text = QStringLiteral("UsbDevice(") + vendorId + QLatin1Char(':') + productId;
        if (friendlyName)
            text += QLatin1Char(' ') + *friendlyName;
        return text + QLatin1Char(')');
    }
};

inline size_t qHash(const UsbDevice &device, size_t seed = 0) noexcept
{
    return qHashMulti(seed, device.vendorId, device.productId);
}

} // namespace orvik
