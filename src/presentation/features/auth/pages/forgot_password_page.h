#pragma once

#include "presentation/features/auth/widgets/auth_form_parts.h"

#include <optional>

class QPushButton;

namespace orvik {

class PrimaryButton;

// "/forgot-password": a signed-out user resets the password with the user name, one of the recovery codes
// and a new password. The sign-in page hands over what was typed there; a user name (no "@") fills the
// user name field.
class ForgotPasswordPage : public AuthEntryPage {
    Q_OBJECT
public:
    explicit ForgotPasswordPage(const std::optional<QString> &typedIdentifier, QWidget *parent = nullptr);
    ~ForgotPasswordPage() override;

    // Every field is checked together; a failed check shows its message under its field and sends nothing.
    void submit();

protected:
    void retranslate() override;
    void react(const auth::AuthState &state) override;

private:
    void back();

    AppTextField *username_ = nullptr;
    AppTextField *code_ = nullptr;
    NewPasswordFields *passwords_ = nullptr;
    FormErrorLine *error_ = nullptr;
    PrimaryButton *update_ = nullptr;
    QPushButton *signIn_ = nullptr;
};

} // namespace orvik
