#include "l10n/areas/auth_pages_messages.h"

namespace orvik {

QString AuthPagesMessagesFa::emailConfirmTitle() const { return QStringLiteral("ایمیل خود را بررسی کنید"); }
QString AuthPagesMessagesFa::emailConfirmSubtitle() const { return QStringLiteral("یک کد ۶ رقمی فرستادیم به"); }
QString AuthPagesMessagesFa::emailConfirmHeading() const { return QStringLiteral("کد تأیید را وارد کنید"); }
QString AuthPagesMessagesFa::emailConfirmCodeHint() const { return QStringLiteral("000000"); }
QString AuthPagesMessagesFa::emailConfirmVerify() const { return QStringLiteral("تأیید"); }
QString AuthPagesMessagesFa::emailConfirmResend() const { return QStringLiteral("ارسال دوبارهٔ کد"); }
QString AuthPagesMessagesFa::emailConfirmSpamHint() const
{
    return QStringLiteral("Don't see it? Check your spam or junk folder.");
}
QString AuthPagesMessagesFa::emailConfirmResent() const { return QStringLiteral("کد تأیید دوباره ارسال شد!"); }
QString AuthPagesMessagesFa::recoveryResetTitle() const { return QStringLiteral("بازنشانی با کد بازیابی"); }
QString AuthPagesMessagesFa::recoveryResetSubtitle() const
{
    return QStringLiteral("نام کاربری، یکی از کدهای بازیابی و یک گذرواژهٔ جدید را وارد کنید.");
}
QString AuthPagesMessagesFa::recoveryUsernameLabel() const { return QStringLiteral("نام کاربری"); }
QString AuthPagesMessagesFa::recoveryUsernameHint() const { return QStringLiteral("مثلاً drnelvar"); }
QString AuthPagesMessagesFa::recoveryCodeLabel() const { return QStringLiteral("کد بازیابی"); }
QString AuthPagesMessagesFa::recoveryCodeHint() const { return QStringLiteral("مثلاً ABCDE-FGHIJ"); }
QString AuthPagesMessagesFa::recoveryBackToSignIn() const { return QStringLiteral("به یاد آوردید؟ بازگشت به ورود"); }
QString AuthPagesMessagesFa::recoveryResetDone() const
{
    return QStringLiteral("گذرواژه به\u200Cروزرسانی شد! لطفاً با گذرواژهٔ جدید وارد شوید.");
}
QString AuthPagesMessagesFa::recoveryUsernameRequired() const
{
    return QStringLiteral("لطفاً نام کاربری خود را وارد کنید.");
}
QString AuthPagesMessagesFa::recoveryCodeRequired() const { return QStringLiteral("لطفاً یک کد بازیابی وارد کنید."); }
QString AuthPagesMessagesFa::changePasswordTitle() const { return QStringLiteral("یک گذرواژهٔ جدید تعیین کنید"); }
QString AuthPagesMessagesFa::changePasswordSubtitle() const
{
    return QStringLiteral("مدیر، گذرواژهٔ شما را بازنشانی کرده است. برای ادامه یک گذرواژهٔ جدید انتخاب کنید.");
}
QString AuthPagesMessagesFa::newPasswordLabel() const { return QStringLiteral("گذرواژهٔ جدید"); }
QString AuthPagesMessagesFa::newPasswordHint() const { return QStringLiteral("••••••••"); }
QString AuthPagesMessagesFa::confirmPasswordLabel() const { return QStringLiteral("تکرار گذرواژه"); }
QString AuthPagesMessagesFa::confirmPasswordHint() const { return QStringLiteral("گذرواژهٔ جدید را دوباره وارد کنید"); }
QString AuthPagesMessagesFa::updatePasswordButton() const { return QStringLiteral("به\u200Cروزرسانی گذرواژه"); }
QString AuthPagesMessagesFa::newPasswordRequired() const { return QStringLiteral("لطفاً یک گذرواژهٔ جدید وارد کنید"); }
QString AuthPagesMessagesFa::newPasswordTooShort() const
{
    return QStringLiteral("گذرواژه باید دست\u200Cکم ۸ نویسه باشد.");
}
QString AuthPagesMessagesFa::passwordsDontMatch() const { return QStringLiteral("گذرواژه\u200Cها یکسان نیستند"); }

} // namespace orvik
