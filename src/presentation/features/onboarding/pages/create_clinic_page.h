#pragma once

#include "presentation/features/auth/widgets/auth_form_parts.h"

#include <QPointer>
#include <QWidget>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include <qcorotask.h>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace orvik {

class BusyButton;
class FormErrorLine;
class AppLocalizations;
class SignInFrame;

// What the page asks of the layers around it; the sync restart lives in the application shell.
struct CreateClinicActions {
    // Both answer the clinic's id.
    std::function<QCoro::Task<QString>(QString name)> create;
    std::function<QCoro::Task<QString>(QString code)> join;
    // Stops the sync engine and starts the clinic's sync again, which loads the new membership.
    std::function<QCoro::Task<>()> restartSync;
    // The sign-out use case; the page then goes to "/login".
    std::function<QCoro::Task<>()> signOut;
};

// The invite code as the server expects it: trimmed, Latin digits, upper case.
QString foldInviteCode(const QString &typed);

// Why a creation failed: the backend's rate limit, or anything else.
enum class CreateClinicFailure { rateLimited, other };
CreateClinicFailure createClinicFailureOf(std::exception_ptr error);
QString createClinicFailureText(const AppLocalizations &texts, CreateClinicFailure failure);

// The join card's message for a refusal code ("required" for an empty code, else a join failure's code).
QString joinFailureCodeOf(std::exception_ptr error);
QString joinFailureText(const AppLocalizations &texts, const QString &code);

// "/onboarding/create-clinic": a signed-in user without a clinic creates one (then the setup wizard) or
// joins one with an invite code (then home). Creating and joining run independently of each other.
class CreateClinicPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 480;

    explicit CreateClinicPage(CreateClinicActions actions, QWidget *parent = nullptr);
    ~CreateClinicPage() override;

    void submitCreate();
    void submitJoin();
    void logOut();

    bool creating() const { return creating_; }
    bool joining() const { return joining_; }

protected:
    void changeEvent(QEvent *event) override;

private:
    static QCoro::Task<> runCreate(QPointer<CreateClinicPage> self, QString name);
    static QCoro::Task<> runJoin(QPointer<CreateClinicPage> self, QString code);
    static QCoro::Task<> runLogOut(QPointer<CreateClinicPage> self);
    void chooseLanguage(const QString &code);
    void formatInviteCode(const QString &text);
    void retranslate();
    void refreshState();

    std::shared_ptr<const CreateClinicActions> actions_;
    bool creating_ = false;
    bool joining_ = false;
    bool nameMissing_ = false;
    std::optional<CreateClinicFailure> createError_;
    QString joinError_; // a failure code; empty: none

    SignInFrame *frame_ = nullptr;
    QLabel *title_ = nullptr;
    QLabel *subtitle_ = nullptr;
    QLabel *languageIcon_ = nullptr;
    QLabel *languageHeading_ = nullptr;
    QButtonGroup *languages_ = nullptr;
    QPushButton *english_ = nullptr;
    QPushButton *persian_ = nullptr;
    FormField name_;
    FormErrorLine *createErrorLine_ = nullptr;
    BusyButton *create_ = nullptr;
    QLabel *or_ = nullptr;
    QLabel *joinHeading_ = nullptr;
    QLabel *joinLine_ = nullptr;
    QLabel *inviteLabel_ = nullptr;
    QLineEdit *invite_ = nullptr;
    FormErrorLine *joinErrorLine_ = nullptr;
    BusyButton *join_ = nullptr;
    QToolButton *logOut_ = nullptr;
};

} // namespace orvik
