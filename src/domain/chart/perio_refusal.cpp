#include "domain/chart/perio_refusal.h"

#include <QUuid>

namespace orvik {

QString perioWriteRefusalName(PerioWriteRefusal reason)
{
    switch (reason) {
    case PerioWriteRefusal::examGone: return QStringLiteral("examGone");
    case PerioWriteRefusal::toothMissing: return QStringLiteral("toothMissing");
    case PerioWriteRefusal::changedElsewhere: return QStringLiteral("changedElsewhere");
    case PerioWriteRefusal::notAuthor: return QStringLiteral("notAuthor");
    }
    return QString();
}

QString perioMeasurementId(const QString &examId, int toothNumber)
{
    static const QUuid ns(QStringLiteral("4f7c2a61-0d7e-4b8f-9a3c-5e1d2b6f8c90"));
    const QString name = QStringLiteral("perio/") + examId + QLatin1Char('/') + QString::number(toothNumber);
    return QUuid::createUuidV5(ns, name.toUtf8()).toString(QUuid::WithoutBraces).toLower();
}

} // namespace orvik
