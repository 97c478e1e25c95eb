#pragma once

#include "presentation/features/auth/widgets/auth_form_parts.h"

#include <functional>

class QLabel;
class QPushButton;

namespace orvik {

class PrimaryButton;
class IconView;
class PasswordVisibility;

// What the sign-in page reads around it; the composition root fills it (tests pass fakes).
struct LoginActions {
    // Whether this device was removed from its clinic since the last sign-in (the notice stands then).
    std::function<bool()> deviceRemovedNoticeShown;
};

// "/login": sign-in by user name or e-mail address and password. Sends the request to the shared
// AuthBloc and, while shown, navigates on its outcome. Accounts are not made here.
class LoginPage : public AuthEntryPage {
    Q_OBJECT
public:
    explicit LoginPage(LoginActions actions = {}, QWidget *parent = nullptr);
    ~LoginPage() override;

    // Both fields are checked together; a failed check shows its message under its field and sends nothing.
    void submit();

protected:
    void retranslate() override;
    void react(const auth::AuthState &state) override;
    void showEvent(QShowEvent *event) override;

private:
    void refreshNotice();
    void openForgotPassword();

    LoginActions actions_;

    QWidget *notice_ = nullptr;
    IconView *noticeIcon_ = nullptr;
    QLabel *noticeText_ = nullptr;
    AppTextField *identifier_ = nullptr;
    AppTextField *password_ = nullptr;
    PasswordVisibility *passwordVisibility_ = nullptr;
    QPushButton *forgot_ = nullptr;
    FormErrorLine *errorLine_ = nullptr;
    PrimaryButton *signIn_ = nullptr;
};

} // namespace orvik
