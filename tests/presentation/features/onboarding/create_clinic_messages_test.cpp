#include "core/errors/app_exception.h"
#include "data/datasources/remote/create_clinic_datasource.h"
#include "l10n/app_localizations.h"
#include "presentation/features/onboarding/pages/create_clinic_page.h"

#include <gtest/gtest.h>

using namespace orvik;

namespace {

std::shared_ptr<const AppLocalizations> catalogue(const char *language)
{
    return lookupAppLocalizations(QLocale(QString::fromLatin1(language)));
}

} // namespace

TEST(CreateClinicMessages, EveryJoinFailureCodeHasItsTextInBothLanguages)
{
    struct Case {
        const char *code;
        QString en;
        QString fa;
    };
    const QString generic = QStringLiteral("Couldn't complete that \u2014 please try again.");
    const QString genericFa = QStringLiteral("انجام نشد؛ لطفاً دوباره تلاش کنید.");
    const QString offline = QStringLiteral("This needs an internet connection. Check your connection and try again.");
    const QString offlineFa = QStringLiteral("این کار به اینترنت نیاز دارد. اتصال را بررسی کنید و دوباره تلاش کنید.");
    const std::vector<Case> cases = {
        {"required", QStringLiteral("Required"), QStringLiteral("الزامی")},
        {"invalid_or_expired", QStringLiteral("That code isn't valid or has expired \u2014 ask for a new one."),
         QStringLiteral("این کد معتبر نیست یا منقضی شده؛ کد تازه\u200Cای بگیرید.")},
        {"already_in_clinic", QStringLiteral("This account already belongs to another clinic."),
         QStringLiteral("این حساب از قبل عضو مطب دیگری است.")},
        {"already_member", QStringLiteral("You're already a member of this clinic \u2014 this code is for someone new."),
         QStringLiteral("شما از قبل عضو این مطب هستید؛ این کد برای فرد تازه\u200Cای است.")},
        {"too_many_attempts",
         QStringLiteral(
             "Too many wrong codes. Wait an hour and try again, or check the code with the person who sent it."),
         QStringLiteral("تعداد کدهای نادرست زیاد شد. یک ساعت دیگر دوباره تلاش کنید، یا کد را با فرستنده\u0654 آن "
                        "بررسی کنید.")},
        {"offline", offline, offlineFa},
        {"timeout", offline, offlineFa},
        {"bad_request", generic, genericFa},
        {"error", generic, genericFa},
        {"", generic, genericFa},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(joinFailureText(*catalogue("en"), QString::fromLatin1(c.code)), c.en);
        EXPECT_EQ(joinFailureText(*catalogue("fa"), QString::fromLatin1(c.code)), c.fa);
    }
}

TEST(CreateClinicMessages, FailuresAreClassifiedByTheirException)
{
    EXPECT_EQ(createClinicFailureOf(std::make_exception_ptr(CreateClinicException(QStringLiteral("rate_limited")))),
              CreateClinicFailure::rateLimited);
    EXPECT_EQ(createClinicFailureOf(std::make_exception_ptr(JoinClinicException(QStringLiteral("rate_limited")))),
              CreateClinicFailure::other);
    EXPECT_EQ(createClinicFailureOf(std::make_exception_ptr(std::runtime_error("socket"))), CreateClinicFailure::other);
    EXPECT_EQ(joinFailureCodeOf(std::make_exception_ptr(JoinClinicException(QStringLiteral("too_many_attempts")))),
              QStringLiteral("too_many_attempts"));
    EXPECT_EQ(joinFailureCodeOf(std::make_exception_ptr(StateError(QStringLiteral("x")))), QStringLiteral("error"));

    EXPECT_EQ(createClinicFailureText(*catalogue("fa"), CreateClinicFailure::rateLimited),
              QStringLiteral("به\u200Cتازگی کلینیک\u200Cهای زیادی از این حساب یا شبکه ساخته شده است. فردا دوباره "
                             "امتحان کنید یا اگر فکر می\u200Cکنید اشتباهی رخ داده با پشتیبانی تماس بگیرید."));
    EXPECT_EQ(createClinicFailureText(*catalogue("fa"), CreateClinicFailure::other),
              QStringLiteral("ساخت کلینیک ممکن نشد. دوباره امتحان کنید."));
}
