#pragma once

#include <QString>

namespace orvik {

// Texts of the onboarding pages: creating or joining a clinic.
class OnboardingMessages {
public:
    virtual ~OnboardingMessages() = default;
    // the page's title
    virtual QString createClinicTitle() const = 0;
    virtual QString createClinicSubtitle() const = 0;
    // the language section
    virtual QString createClinicLanguageHeading() const = 0;
    virtual QString createClinicLanguageEnglish() const = 0;
    virtual QString createClinicLanguagePersian() const = 0;
    // the create card
    virtual QString createClinicNameLabel() const = 0;
    virtual QString createClinicButton() const = 0;
    // between the two cards
    virtual QString createClinicOr() const = 0;
    // the join card
    virtual QString joinClinicHeading() const = 0;
    virtual QString joinClinicLine() const = 0;
    virtual QString inviteCodeLabel() const = 0;
    virtual QString inviteCodeHint() const = 0;
    virtual QString joinClinicButton() const = 0;
    virtual QString createClinicLogOut() const = 0;
    // an empty field
    virtual QString onboardingFieldRequired() const = 0;
    // failed creations
    virtual QString createClinicRateLimited() const = 0;
    virtual QString createClinicFailed() const = 0;
    // failed joins, by the server's code
    virtual QString joinErrorInvalidOrExpired() const = 0;
    virtual QString joinErrorAlreadyInClinic() const = 0;
    virtual QString joinErrorAlreadyMember() const = 0;
    virtual QString joinErrorTooManyAttempts() const = 0;
    virtual QString joinErrorOffline() const = 0;
    virtual QString joinErrorGeneric() const = 0;
};

class OnboardingMessagesEn : public virtual OnboardingMessages {
public:
    QString createClinicTitle() const override;
    QString createClinicSubtitle() const override;
    QString createClinicLanguageHeading() const override;
    QString createClinicLanguageEnglish() const override;
    QString createClinicLanguagePersian() const override;
    QString createClinicNameLabel() const override;
    QString createClinicButton() const override;
    QString createClinicOr() const override;
    QString joinClinicHeading() const override;
    QString joinClinicLine() const override;
    QString inviteCodeLabel() const override;
    QString inviteCodeHint() const override;
    QString joinClinicButton() const override;
    QString createClinicLogOut() const override;
    QString onboardingFieldRequired() const override;
    QString createClinicRateLimited() const override;
    QString createClinicFailed() const override;
    QString joinErrorInvalidOrExpired() const override;
    QString joinErrorAlreadyInClinic() const override;
    QString joinErrorAlreadyMember() const override;
    QString joinErrorTooManyAttempts() const override;
    QString joinErrorOffline() const override;
    QString joinErrorGeneric() const override;
};

class OnboardingMessagesFa : public virtual OnboardingMessages {
public:
    QString createClinicTitle() const override;
    QString createClinicSubtitle() const override;
    QString createClinicLanguageHeading() const override;
    QString createClinicLanguageEnglish() const override;
    QString createClinicLanguagePersian() const override;
    QString createClinicNameLabel() const override;
    QString createClinicButton() const override;
    QString createClinicOr() const override;
    QString joinClinicHeading() const override;
    QString joinClinicLine() const override;
    QString inviteCodeLabel() const override;
    QString inviteCodeHint() const override;
    QString joinClinicButton() const override;
    QString createClinicLogOut() const override;
    QString onboardingFieldRequired() const override;
    QString createClinicRateLimited() const override;
    QString createClinicFailed() const override;
    QString joinErrorInvalidOrExpired() const override;
    QString joinErrorAlreadyInClinic() const override;
    QString joinErrorAlreadyMember() const override;
    QString joinErrorTooManyAttempts() const override;
    QString joinErrorOffline() const override;
    QString joinErrorGeneric() const override;
};

} // namespace orvik
