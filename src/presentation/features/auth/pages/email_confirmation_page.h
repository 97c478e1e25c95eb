#pragma once

#include "presentation/features/auth/widgets/auth_form_parts.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace orvik {

class PrimaryButton;

// "/email-confirmation": confirms a new account with the 6-digit code e-mailed to it, or has the code sent
// again. The address is fixed for the page's life and may be empty.
class EmailConfirmationPage : public AuthEntryPage {
    Q_OBJECT
public:
    explicit EmailConfirmationPage(QString email, QWidget *parent = nullptr);
    ~EmailConfirmationPage() override;

    const QString &email() const { return email_; }

    // The code as typed, trimmed; its length is the state holder's check.
    void verify();
    void resend();

protected:
    void retranslate() override;
    void restyle() override;
    void react(const auth::AuthState &state) override;

private:
    const QString email_;
    QLabel *address_ = nullptr;
    QLabel *heading_ = nullptr;
    QLineEdit *code_ = nullptr;
    FormErrorLine *error_ = nullptr;
    PrimaryButton *verify_ = nullptr;
    QWidget *hintBox_ = nullptr;
    QLabel *spamHint_ = nullptr;
    QPushButton *resend_ = nullptr;
};

} // namespace orvik
