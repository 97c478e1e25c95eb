#include "l10n/areas/shared_messages.h"

namespace orvik {

QString SharedMessagesEn::retry() const { return QStringLiteral("Retry"); }
QString SharedMessagesEn::imageTapToRetry() const { return QStringLiteral("Couldn't load the image. Tap to try again."); }
QString SharedMessagesEn::collections() const { return QStringLiteral("Collections"); }
QString SharedMessagesEn::production() const { return QStringLiteral("Production"); }
QString SharedMessagesEn::fullName() const { return QStringLiteral("Full name"); }
QString SharedMessagesEn::year() const { return QStringLiteral("Year"); }
QString SharedMessagesEn::month() const { return QStringLiteral("Month"); }

} // namespace orvik
