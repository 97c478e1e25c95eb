#pragma once

namespace orvik {

// The factories of the sign-in pages: "LoginPage" and "ChooseLanguagePage".
void registerAuthPages();

} // namespace orvik
