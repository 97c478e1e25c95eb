#pragma once

#include "domain/entities/payment_request.h"

#include <QDateTime>

namespace orvik::test {

inline QDateTime utc(int y, int mo, int d, int h, int mi, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

// A pending request of patient p1 whose reference is its id's first six hex digits.
inline PaymentRequest samplePaymentRequest()
{
    PaymentRequest r;
    r.id = QStringLiteral("a1b2c3d4-0000-4000-8000-000000000001");
    r.patientId = QStringLiteral("p1");
    r.amount = 80.5;
    r.reference = QStringLiteral("PR-A1B2C3");
    r.note = QStringLiteral("Crown deposit");
    r.status = QStringLiteral("pending");
    r.createdAt = utc(2026, 3, 1, 8, 0, 0, 250);
    return r;
}

} // namespace orvik::test
