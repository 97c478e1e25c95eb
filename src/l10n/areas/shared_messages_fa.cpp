#include "l10n/areas/shared_messages.h"

namespace orvik {

QString SharedMessagesFa::retry() const { return QStringLiteral("تلاش دوباره"); }
QString SharedMessagesFa::imageTapToRetry() const { return QStringLiteral("تصویر بارگیری نشد. برای تلاش دوباره ضربه بزنید."); }
QString SharedMessagesFa::collections() const { return QStringLiteral("وصولی\u200Cها"); }
QString SharedMessagesFa::production() const { return QStringLiteral("کارکرد"); }
QString SharedMessagesFa::fullName() const { return QStringLiteral("نام و نام خانوادگی"); }
QString SharedMessagesFa::year() const { return QStringLiteral("سال"); }
QString SharedMessagesFa::month() const { return QStringLiteral("ماه"); }

} // namespace orvik
