#pragma once

namespace orvik {

// The factories of the sign-in pages: "LoginPage", "ChooseLanguagePage", "EmailConfirmationPage",
// "ForgotPasswordPage" and "ChangePasswordPage".
void registerAuthPages();

} // namespace orvik
