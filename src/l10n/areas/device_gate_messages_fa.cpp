#include "l10n/areas/device_gate_messages.h"

namespace orvik {

QString DeviceGateMessagesFa::deviceAccessRemovedTitle() const { return QStringLiteral("دسترسی این دستگاه حذف شده است"); }
QString DeviceGateMessagesFa::deviceCheckingTitle() const { return QStringLiteral("در حال بررسی این دستگاه…"); }
QString DeviceGateMessagesFa::deviceAwaitingApprovalTitle() const { return QStringLiteral("در انتظار تأیید"); }
QString DeviceGateMessagesFa::deviceRemovingMessage() const
{
    return QStringLiteral("این دستگاه از مطب حذف شده است. تغییراتی که هنوز روی آن مانده فرستاده می\u200Cشود، سپس "
                          "داده\u200Cهای مطب از روی آن پاک می\u200Cشود و از حساب خارج می\u200Cشوید.");
}
QString DeviceGateMessagesFa::deviceRevokedMessage() const
{
    return QStringLiteral("این دستگاه از مطب حذف شده است. برای ادامهٔ کار، با یکی دیگر از دستگاه\u200Cهای مطب وارد "
                          "شوید، یا از مالک مطب بخواهید دوباره به این دستگاه اجازه دهد (دستگاه\u200Cها ← "
                          "دستگاه\u200Cهای حذف\u200Cشده).");
}
QString DeviceGateMessagesFa::deviceCheckingMessage() const
{
    return QStringLiteral("پیش از باز کردن مطب روی این دستگاه، سرور باید آن را بررسی کند و برای این کار اتصال به "
                          "اینترنت لازم است. این صفحه هر دقیقه دوباره بررسی می\u200Cکند؛ «تلاش دوباره» را هم "
                          "می\u200Cتوانید بزنید.");
}
QString DeviceGateMessagesFa::deviceApprovalMessage() const
{
    return QStringLiteral("این دستگاه منتظر تأیید مالک مطب است. هر دستگاه تازه پیش از باز کردن مطب باید به تأیید "
                          "مالک برسد.");
}
QString DeviceGateMessagesFa::thisDevicePrefix() const { return QStringLiteral("این دستگاه: "); }
QString DeviceGateMessagesFa::deviceApprovalHint() const
{
    return QStringLiteral("به مالک بگویید این کدام دستگاه است تا آن را در «دستگاه\u200Cها» تأیید کند. این صفحه هر "
                          "دقیقه دوباره بررسی می\u200Cکند؛ «تلاش دوباره» را هم می\u200Cتوانید بزنید.");
}
QString DeviceGateMessagesFa::deviceGateTryAgain() const { return QStringLiteral("تلاش دوباره"); }
QString DeviceGateMessagesFa::deviceGateLogOut() const { return QStringLiteral("خروج"); }
QString DeviceGateMessagesFa::devicePlatformWindows() const { return QStringLiteral("ویندوز"); }
QString DeviceGateMessagesFa::deviceNotReadyTitle() const { return QStringLiteral("این دستگاه آماده نشد"); }
QString DeviceGateMessagesFa::deviceNotReadyExplanation() const
{
    return QStringLiteral("داده\u200Cهای کلینیک دیگری هنوز روی این دستگاه است و پاک نشد؛ برای همین تا پاک نشود چیزی "
                          "نشان داده نمی\u200Cشود. داده\u200Cهای کلینیک شما روی سرور امن است.");
}
QString DeviceGateMessagesFa::deviceNotReadyStillFailing() const
{
    return QStringLiteral("هنوز پاک نشد. کمی فضای ذخیره\u200Cسازی این دستگاه را آزاد کنید و دوباره تلاش کنید.");
}
QString DeviceGateMessagesFa::deviceNotReadyRetry() const { return QStringLiteral("تلاش دوباره"); }

} // namespace orvik
