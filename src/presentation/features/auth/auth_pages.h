#pragma once

#include "presentation/features/auth/pages/login_page.h"

namespace orvik {

// What the sign-in pages take from around them, filled by the composition root.
struct AuthPageActions {
    LoginActions login;
};

// The factories of the sign-in pages: "LoginPage", "ChooseLanguagePage", "EmailConfirmationPage",
// "ForgotPasswordPage" and "ChangePasswordPage".
void registerAuthPages(AuthPageActions actions);

} // namespace orvik
