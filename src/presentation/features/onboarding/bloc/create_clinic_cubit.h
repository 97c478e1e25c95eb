#pragma once

#include "presentation/features/onboarding/rules/create_clinic_rules.h"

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

// What the page asks of the layers around it; the sync restart lives in the application shell.
struct CreateClinicActions {
    // Both answer the clinic's id.
    std::function<QCoro::Task<QString>(QString name)> create;
    std::function<QCoro::Task<QString>(QString code)> join;
    // Stops the sync engine and starts the clinic's sync again, which loads the new membership.
    std::function<QCoro::Task<>()> restartSync;
    // The sign-out use case; the page then goes to "/login".
    std::function<QCoro::Task<>()> signOut;
    // Stores the interface language ("en" or "fa"), which then redraws the whole interface.
    std::function<QCoro::Task<>(QString code)> setLanguage;
};

struct CreateClinicState {
    bool creating = false;
    bool joining = false;
    bool nameMissing = false;
    std::optional<CreateClinicFailure> createError;
    QString joinError; // a failure code; empty: none
    // The backend's answer (the clinic's id) kept when only the sync's restart failed after it: the next press
    // restarts the sync again instead of asking the backend for a second clinic or membership.
    std::optional<QString> createdClinicId;
    std::optional<QString> joinedClinicId;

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
    // Another language than the one shown is stored.
    void chooseLanguage(const QString &current, const QString &code);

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
