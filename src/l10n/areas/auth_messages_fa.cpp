#include "l10n/areas/auth_messages.h"

namespace orvik {

QString AuthMessagesFa::signInSubtitle() const { return QStringLiteral("خوش آمدید"); }
QString AuthMessagesFa::signInIdentifierLabel() const { return QStringLiteral("نام کاربری یا ایمیل"); }
QString AuthMessagesFa::signInIdentifierHint() const { return QStringLiteral("نام کاربری یا ایمیل شما"); }
QString AuthMessagesFa::signInPasswordLabel() const { return QStringLiteral("گذرواژه"); }
QString AuthMessagesFa::signInPasswordHint() const { return QStringLiteral("••••••••"); }
QString AuthMessagesFa::signInForgotPassword() const { return QStringLiteral("گذرواژه را فراموش کرده\u200Cاید؟"); }
QString AuthMessagesFa::signInButton() const { return QStringLiteral("ورود"); }
QString AuthMessagesFa::signInFooter() const
{
    return QStringLiteral("حساب شما را مالک کلینیک می\u200Cسازد. برای دریافت دسترسی با او تماس بگیرید.");
}
QString AuthMessagesFa::signInDeviceRemovedNotice() const
{
    return QStringLiteral("این دستگاه از مطب حذف شد؛ برای همین داده\u200Cهای مطب از روی آن پاک شد و از حساب خارج "
                          "شدید. برای استفادهٔ دوباره، از مالک مطب بخواهید دوباره به آن اجازه دهد (دستگاه\u200Cها، "
                          "سپس دستگاه\u200Cهای حذف\u200Cشده).");
}
QString AuthMessagesFa::signInIdentifierRequired() const
{
    return QStringLiteral("لطفاً نام کاربری یا ایمیل خود را وارد کنید.");
}
QString AuthMessagesFa::signInEmailInvalid() const { return QStringLiteral("یک ایمیل معتبر وارد کنید"); }
QString AuthMessagesFa::signInPasswordRequired() const { return QStringLiteral("لطفاً گذرواژهٔ خود را وارد کنید"); }
QString AuthMessagesFa::authEmailAlreadyRegistered() const
{
    return QStringLiteral("این ایمیل قبلاً حساب کاربری دارد. وارد شوید یا از «فراموشی رمز عبور» استفاده کنید.");
}
QString AuthMessagesFa::authConnectionFailed() const
{
    return QStringLiteral("اتصال به سرور برقرار نشد. اینترنت را بررسی کنید و دوباره تلاش کنید.");
}
QString AuthMessagesFa::authConnectionFailedTo(const QString &host) const
{
    return QStringLiteral("اتصال به ") + host + QStringLiteral(" برقرار نشد. اینترنت را بررسی کنید و دوباره تلاش کنید.");
}
QString AuthMessagesFa::languageOwnName() const { return QStringLiteral("فارسی"); }
QString AuthMessagesFa::languageChoicePrompt() const { return QStringLiteral("زبان خود را انتخاب کنید"); }

} // namespace orvik
