#pragma once

#include "core/async/stream.h"
#include "presentation/features/auth/bloc/auth_bloc.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace orvik {

class BusyButton;
class SignInFrame;

// "/login": sign-in by user name or e-mail address and password. Sends the request to the shared
// AuthBloc and, while shown, navigates on its outcome. Accounts are not made here.
class LoginPage : public QWidget {
    Q_OBJECT
public:
    explicit LoginPage(QWidget *parent = nullptr);
    ~LoginPage() override;

    // Both fields are checked together; a failed check shows its message under its field and sends nothing.
    void submit();

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    AuthBloc &bloc() const;
    void retranslate();
    void draw(const AuthStatePtr &state);
    void navigateOn(const AuthStatePtr &state);
    void setPasswordHidden(bool hidden);
    void refreshNotice();
    void openForgotPassword();

    SignInFrame *frame_ = nullptr;
    QWidget *notice_ = nullptr;
    QLabel *noticeIcon_ = nullptr;
    QLabel *noticeText_ = nullptr;
    QLabel *identifierLabel_ = nullptr;
    QLineEdit *identifier_ = nullptr;
    QLabel *identifierError_ = nullptr;
    QLabel *passwordLabel_ = nullptr;
    QLineEdit *password_ = nullptr;
    QAction *eye_ = nullptr;
    QLabel *passwordError_ = nullptr;
    QPushButton *forgot_ = nullptr;
    QWidget *errorLine_ = nullptr;
    QLabel *errorText_ = nullptr;
    BusyButton *signIn_ = nullptr;
    bool passwordHidden_ = true;
    Subscription states_;
};

} // namespace orvik
