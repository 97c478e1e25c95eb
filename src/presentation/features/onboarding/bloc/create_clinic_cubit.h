#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include <qcorotask.h>

namespace orvik {

class AppLocalizations;
class LocaleCubit;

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

struct CreateClinicState {
    bool creating = false;
    bool joining = false;
    bool nameMissing = false;
    std::optional<CreateClinicFailure> createError;
    QString joinError; // a failure code; empty: none

    bool operator==(const CreateClinicState &) const = default;
};

// The state of "/onboarding/create-clinic": creating a clinic (then the setup wizard) or joining one with an
// invite code (then home). The two run independently of each other; each fails on its own card.
class CreateClinicCubit : public QObject {
    Q_OBJECT
public:
    explicit CreateClinicCubit(CreateClinicActions actions, QObject *parent = nullptr);
    ~CreateClinicCubit() override;

    const CreateClinicState &state() const { return state_; }

    void submitCreate(const QString &typedName);
    void submitJoin(const QString &typedCode);
    void logOut();
    void chooseLanguage(LocaleCubit &locale, const QString &current, const QString &code);

signals:
    void stateChanged();
    // Where the page goes next.
    void navigate(const QString &location);

private:
    enum class Membership { create, join };
    static QCoro::Task<> runMembership(QPointer<CreateClinicCubit> self, Membership kind, QString value);
    static QCoro::Task<> runLogOut(QPointer<CreateClinicCubit> self);
    void emitState(CreateClinicState next);

    std::shared_ptr<const CreateClinicActions> actions_;
    CreateClinicState state_;
};

} // namespace orvik
