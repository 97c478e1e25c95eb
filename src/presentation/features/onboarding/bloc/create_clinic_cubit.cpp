#include "presentation/features/onboarding/bloc/create_clinic_cubit.h"

#include "core/async/fire_and_forget.h"
#include "core/errors/app_exception.h"
#include "core/logging/app_logger.h"
#include "core/utils/digits.h"
#include "data/datasources/remote/create_clinic_datasource.h"
#include "l10n/app_localizations.h"

namespace orvik {

namespace {
const QString kCreateClinicPageTag = QStringLiteral("CreateClinicPage");
}

CreateClinicCubit::CreateClinicCubit(CreateClinicActions actions, QObject *parent)
    : QObject(parent), actions_(std::make_shared<const CreateClinicActions>(std::move(actions)))
{
}

CreateClinicCubit::~CreateClinicCubit() = default;

void CreateClinicCubit::emitState(CreateClinicState next)
{
    state_ = std::move(next);
    emit stateChanged();
}

void CreateClinicCubit::submitCreate(const QString &typedName)
{
    if (state_.creating)
        return;
    const QString name = typedName.trimmed();
    CreateClinicState next = state_;
    next.nameMissing = name.isEmpty();
    emitState(next);
    if (name.isEmpty())
        return;
    fireAndForget(runMembership(QPointer<CreateClinicCubit>(this), Membership::create, name), kCreateClinicPageTag,
                  QStringLiteral("clinic creation"));
}

void CreateClinicCubit::submitJoin(const QString &typedCode)
{
    if (state_.joining)
        return;
    const QString code = foldInviteCode(typedCode);
    if (code.isEmpty()) {
        CreateClinicState next = state_;
        next.joinError = QStringLiteral("required");
        emitState(next);
        return;
    }
    fireAndForget(runMembership(QPointer<CreateClinicCubit>(this), Membership::join, code), kCreateClinicPageTag,
                  QStringLiteral("clinic join"));
}

void CreateClinicCubit::logOut()
{
    if (state_.creating)
        return;
    fireAndForget(runLogOut(QPointer<CreateClinicCubit>(this)), kCreateClinicPageTag, QStringLiteral("sign-out"));
}

void CreateClinicCubit::chooseLanguage(const QString &current, const QString &code)
{
    if (current == code || !actions_->setLanguage)
        return;
    auto switching = actions_->setLanguage(code);
    fireAndForget(std::move(switching), kCreateClinicPageTag, QStringLiteral("language switch"));
}

// Creating and joining are one road: the server call, then the sync's restart, which brings the new
// membership into the session. Only what a failure shows differs.
QCoro::Task<> CreateClinicCubit::runMembership(QPointer<CreateClinicCubit> self, Membership kind, QString value)
{
    const auto actions = self->actions_;
    const bool creating = kind == Membership::create;
    CreateClinicState busy = self->state_;
    if (creating) {
        busy.creating = true;
        busy.createError.reset();
    } else {
        busy.joining = true;
        busy.joinError.clear();
    }
    self->emitState(busy);
    std::exception_ptr failure;
    std::optional<QString> answered = creating ? busy.createdClinicId : busy.joinedClinicId;
    try {
        if (!answered) {
            auto calling = creating ? actions->create(value) : actions->join(value);
            answered = co_await std::move(calling);
        }
        auto restarting = actions->restartSync();
        co_await std::move(restarting);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        CreateClinicState failed = self->state_;
        // an answer the backend gave stays, whatever failed after it
        (creating ? failed.createdClinicId : failed.joinedClinicId) = answered;
        if (creating) {
            AppLogger::error(kCreateClinicPageTag, QStringLiteral("clinic creation failed"), failure);
            failed.creating = false;
            failed.createError = createClinicFailureOf(failure);
        } else {
            AppLogger::warning(kCreateClinicPageTag, QStringLiteral("clinic join failed: ") + joinFailureCodeOf(failure));
            failed.joining = false;
            failed.joinError = joinFailureCodeOf(failure);
        }
        self->emitState(failed);
        co_return;
    }
    // busy stays set: the page is being left
    emit self->navigate(creating ? QStringLiteral("/onboarding/setup") : QStringLiteral("/home"));
}

QCoro::Task<> CreateClinicCubit::runLogOut(QPointer<CreateClinicCubit> self)
{
    const auto actions = self->actions_;
    try {
        auto leaving = actions->signOut();
        co_await std::move(leaving);
    } catch (...) {
        // the repository clears the local session whatever the server said
        AppLogger::warning(kCreateClinicPageTag,
                           QStringLiteral("sign-out failed: ") + errorText(std::current_exception()));
    }
    if (self)
        emit self->navigate(QStringLiteral("/login"));
}

} // namespace orvik
