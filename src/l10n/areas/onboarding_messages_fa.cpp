#include "l10n/areas/onboarding_messages.h"

namespace orvik {

QString OnboardingMessagesFa::createClinicTitle() const { return QStringLiteral("کلینیک خود را بسازید"); }
QString OnboardingMessagesFa::createClinicSubtitle() const
{
    return QStringLiteral("برای ادامه، کلینیک خود را راه\u200Cاندازی کنید.");
}
QString OnboardingMessagesFa::createClinicLanguageHeading() const { return QStringLiteral("زبان"); }
QString OnboardingMessagesFa::createClinicLanguageEnglish() const { return QStringLiteral("انگلیسی"); }
QString OnboardingMessagesFa::createClinicLanguagePersian() const { return QStringLiteral("فارسی"); }
QString OnboardingMessagesFa::createClinicNameLabel() const { return QStringLiteral("نام کلینیک"); }
QString OnboardingMessagesFa::createClinicButton() const { return QStringLiteral("ساخت کلینیک"); }
QString OnboardingMessagesFa::createClinicOr() const { return QStringLiteral("یا"); }
QString OnboardingMessagesFa::joinClinicHeading() const { return QStringLiteral("پیوستن به مطب موجود"); }
QString OnboardingMessagesFa::joinClinicLine() const
{
    return QStringLiteral("کد دعوت از مطبتان دارید؟ برای پیوستن به تیم، اینجا واردش کنید.");
}
QString OnboardingMessagesFa::inviteCodeLabel() const { return QStringLiteral("کد دعوت"); }
QString OnboardingMessagesFa::inviteCodeHint() const { return QStringLiteral("ORVIK-XXXX-XXXX"); }
QString OnboardingMessagesFa::joinClinicButton() const { return QStringLiteral("پیوستن به مطب"); }
QString OnboardingMessagesFa::createClinicLogOut() const { return QStringLiteral("خروج"); }
QString OnboardingMessagesFa::onboardingFieldRequired() const { return QStringLiteral("الزامی"); }
QString OnboardingMessagesFa::createClinicRateLimited() const
{
    return QStringLiteral("به\u200Cتازگی کلینیک\u200Cهای زیادی از این حساب یا شبکه ساخته شده است. "
                          "فردا دوباره امتحان کنید یا اگر فکر می\u200Cکنید اشتباهی رخ داده با پشتیبانی تماس بگیرید.");
}
QString OnboardingMessagesFa::createClinicFailed() const
{
    return QStringLiteral("ساخت کلینیک ممکن نشد. دوباره امتحان کنید.");
}
QString OnboardingMessagesFa::joinErrorInvalidOrExpired() const
{
    return QStringLiteral("این کد معتبر نیست یا منقضی شده؛ کد تازه\u200Cای بگیرید.");
}
QString OnboardingMessagesFa::joinErrorAlreadyInClinic() const
{
    return QStringLiteral("این حساب از قبل عضو مطب دیگری است.");
}
QString OnboardingMessagesFa::joinErrorAlreadyMember() const
{
    return QStringLiteral("شما از قبل عضو این مطب هستید؛ این کد برای فرد تازه\u200Cای است.");
}
QString OnboardingMessagesFa::joinErrorTooManyAttempts() const
{
    return QStringLiteral("تعداد کدهای نادرست زیاد شد. یک ساعت دیگر دوباره تلاش کنید، یا "
                          "کد را با فرستنده\u0654 آن بررسی کنید.");
}
QString OnboardingMessagesFa::joinErrorOffline() const
{
    return QStringLiteral("این کار به اینترنت نیاز دارد. اتصال را بررسی کنید و دوباره تلاش کنید.");
}
QString OnboardingMessagesFa::joinErrorGeneric() const { return QStringLiteral("انجام نشد؛ لطفاً دوباره تلاش کنید."); }

} // namespace orvik
