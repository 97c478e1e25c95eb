#include "l10n/areas/onboarding_messages.h"

namespace orvik {

QString OnboardingMessagesEn::createClinicTitle() const { return QStringLiteral("Create your clinic"); }
QString OnboardingMessagesEn::createClinicSubtitle() const
{
    return QStringLiteral("Let's set up your clinic to continue.");
}
QString OnboardingMessagesEn::createClinicLanguageHeading() const { return QStringLiteral("Language"); }
QString OnboardingMessagesEn::createClinicLanguageEnglish() const { return QStringLiteral("English"); }
QString OnboardingMessagesEn::createClinicLanguagePersian() const { return QStringLiteral("Persian"); }
QString OnboardingMessagesEn::createClinicNameLabel() const { return QStringLiteral("Clinic name"); }
QString OnboardingMessagesEn::createClinicButton() const { return QStringLiteral("Create clinic"); }
QString OnboardingMessagesEn::createClinicOr() const { return QStringLiteral("or"); }
QString OnboardingMessagesEn::joinClinicHeading() const { return QStringLiteral("Join an existing clinic"); }
QString OnboardingMessagesEn::joinClinicLine() const
{
    return QStringLiteral("Got an invite code from your clinic? Enter it here to join as a team member.");
}
QString OnboardingMessagesEn::inviteCodeLabel() const { return QStringLiteral("Invite code"); }
QString OnboardingMessagesEn::inviteCodeHint() const { return QStringLiteral("ORVIK-XXXX-XXXX"); }
QString OnboardingMessagesEn::joinClinicButton() const { return QStringLiteral("Join clinic"); }
QString OnboardingMessagesEn::createClinicLogOut() const { return QStringLiteral("Log out"); }
QString OnboardingMessagesEn::onboardingFieldRequired() const { return QStringLiteral("Required"); }
QString OnboardingMessagesEn::createClinicRateLimited() const
{
    return QStringLiteral("Too many clinics were created from this account or network recently. Please try again "
                          "tomorrow, or contact support if you believe this is a mistake.");
}
QString OnboardingMessagesEn::createClinicFailed() const
{
    return QStringLiteral("Could not create the clinic. Please try again.");
}
QString OnboardingMessagesEn::joinErrorInvalidOrExpired() const
{
    return QStringLiteral("That code isn't valid or has expired \u2014 ask for a new one.");
}
QString OnboardingMessagesEn::joinErrorAlreadyInClinic() const
{
    return QStringLiteral("This account already belongs to another clinic.");
}
QString OnboardingMessagesEn::joinErrorAlreadyMember() const
{
    return QStringLiteral("You're already a member of this clinic \u2014 this code is for someone new.");
}
QString OnboardingMessagesEn::joinErrorTooManyAttempts() const
{
    return QStringLiteral("Too many wrong codes. Wait an hour and try again, or check the code with the person who sent it.");
}
QString OnboardingMessagesEn::joinErrorOffline() const
{
    return QStringLiteral("This needs an internet connection. Check your connection and try again.");
}
QString OnboardingMessagesEn::joinErrorGeneric() const
{
    return QStringLiteral("Couldn't complete that \u2014 please try again.");
}

} // namespace orvik
