#include "l10n/areas/shell_messages.h"

namespace orvik {

QString ShellMessagesFa::screenUnavailableTitle() const { return QStringLiteral("هنوز در دسترس نیست"); }
QString ShellMessagesFa::screenUnavailableBody() const
{
    return QStringLiteral("این صفحه در این نسخه هنوز در دسترس نیست.");
}
QString ShellMessagesFa::notFoundTitle() const { return QStringLiteral("صفحه پیدا نشد"); }
QString ShellMessagesFa::notFoundBody() const { return QStringLiteral("در این نشانی صفحه\u200Cای وجود ندارد."); }
QString ShellMessagesFa::notFoundGoHome() const { return QStringLiteral("رفتن به صفحهٔ اصلی"); }
QString ShellMessagesFa::updateRequiredTitle() const { return QStringLiteral("به\u200Cروزرسانی لازم است"); }
QString ShellMessagesFa::updateRequiredBody() const
{
    return QStringLiteral("این نسخه دیگر پشتیبانی نمی\u200Cشود. برای ادامه، آخرین نسخه را نصب کنید.");
}
QString ShellMessagesFa::pickPatientForRadiograph() const
{
    return QStringLiteral("برای تحلیل رادیوگرافی، یک بیمار را انتخاب کنید");
}
QString ShellMessagesFa::pickPatientForScribe() const
{
    return QStringLiteral("برای نگارش یادداشت، یک بیمار را انتخاب کنید");
}
QString ShellMessagesFa::pickPatientForPathology() const
{
    return QStringLiteral("برای تحلیل پاتولوژی، یک بیمار را انتخاب کنید");
}
QString ShellMessagesFa::pickPatientForEtiology() const
{
    return QStringLiteral("برای بررسی علت، یک بیمار را انتخاب کنید");
}
QString ShellMessagesFa::pickPatientForRadiographs() const
{
    return QStringLiteral("برای دیدن رادیوگرافی\u200Cها، یک بیمار را انتخاب کنید");
}
QString ShellMessagesFa::pickPatientForMounts() const
{
    return QStringLiteral("برای دیدن مونتاژ فیلم\u200Cها، یک بیمار را انتخاب کنید");
}
QString ShellMessagesFa::reminderTitleAppointment() const { return QStringLiteral("یادآوری نوبت"); }
QString ShellMessagesFa::reminderTitleRecall() const { return QStringLiteral("موعد مراجعه"); }
QString ShellMessagesFa::reminderTitleLabCase() const { return QStringLiteral("موعد کار لابراتوار"); }
QString ShellMessagesFa::reminderTitleOther() const { return QStringLiteral("یادآوری"); }
QString ShellMessagesFa::remindersChannelName() const { return QStringLiteral("یادآوری\u200Cها"); }

} // namespace orvik
