#pragma once

#include "domain/entities/provider.h"
#include "presentation/features/settings/rules/admin_clinic_rules.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <algorithm>
#include <exception>
#include <functional>

#include <qcorotask.h>

namespace orvik {

// The provider store's calls the page makes, filled by the composition root (tests give their own).
struct ProvidersActions {
    // every live provider, active or not, by name
    std::function<QCoro::Task<QList<Provider>>()> read;
    std::function<QCoro::Task<>(Provider)> save;
    std::function<QCoro::Task<>(QString id)> remove;
};

// The providers page as it is: the read still running, the providers read, and the ids with a write in
// flight ("" for a new provider).
struct ProvidersState {
    bool loading = true;
    QList<Provider> providers;
    QSet<QString> busy;
    bool operator==(const ProvidersState &other) const
    {
        return loading == other.loading && busy == other.busy &&
            std::equal(providers.begin(), providers.end(), other.providers.begin(), other.providers.end(),
                       sameProvider);
    }
};

// The holder of the providers page. The list is one read when the page opens and again after each of this
// page's own writes; other devices' changes show at the next opening. A refused write changes nothing,
// reports the error through `failed` and leaves the list as it was; a failed read shows no providers.
// Widget-free; UI thread only.
class ProvidersCubit : public QObject {
    Q_OBJECT
public:
    explicit ProvidersCubit(ProvidersActions actions, QObject *parent = nullptr);

    const ProvidersState &state() const { return state_; }

    QCoro::Task<> load();
    // True when the provider was stored; a second save of an id still being written does nothing (false).
    QCoro::Task<bool> save(Provider provider, bool isNew);
    // True when the provider was deleted; nothing while its id is busy.
    QCoro::Task<bool> remove(QString id);

signals:
    void stateChanged();
    void failed(std::exception_ptr error);

private:
    void emitState(ProvidersState next);
    void setBusy(const QString &id, bool busy);
    static QCoro::Task<bool> write(QPointer<ProvidersCubit> self, QString busyId, std::function<QCoro::Task<>()> call);

    ProvidersActions actions_;
    ProvidersState state_;
    int reads_ = 0; // only the newest read lands
};

} // namespace orvik
