#pragma once

#include "presentation/features/auth/widgets/auth_form_parts.h"

namespace orvik {

class PrimaryButton;

// "/change-password": a user whose password an administrator reset chooses a new one before going on.
// The page has no way out but a successful change; the router's guard keeps the user here until then.
class ChangePasswordPage : public AuthEntryPage {
    Q_OBJECT
public:
    explicit ChangePasswordPage(QWidget *parent = nullptr);
    ~ChangePasswordPage() override;

    // Both fields are checked together; a failed check shows its message under its field and sends nothing.
    void submit();

protected:
    void retranslate() override;
    void react(const auth::AuthState &state) override;

private:
    NewPasswordFields *passwords_ = nullptr;
    FormErrorLine *error_ = nullptr;
    PrimaryButton *update_ = nullptr;
};

} // namespace orvik
