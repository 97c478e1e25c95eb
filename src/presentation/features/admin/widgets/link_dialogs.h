#pragma once

#include "presentation/features/admin/bloc/admin_team_cubit.h"
#include "presentation/features/admin/widgets/team_dialogs.h"
#include "presentation/shared/theme/modal_layer.h"

#include <QList>
#include <QStringList>

#include <optional>

#include <qcorotask.h>

class QLabel;
class QPushButton;

namespace orvik {

class TeamChoiceRow;

// Chooses the providers an assistant works for; none checked makes a general assistant. Closes with the
// ids to save (stale links are never among them).
class LinksDialog : public TeamDialog {
public:
    LinksDialog(AdminTeamState snapshot, ClinicMember member, QWidget *parent = nullptr);
    static QCoro::Task<std::optional<QStringList>> ask(QWidget *context, AdminTeamState snapshot, ClinicMember member);
    TeamChoiceRow *rowFor(const QString &memberId) const;
    QLabel *staleWarning() const { return staleWarning_; }
    QLabel *scopeLine() const { return scope_; }
    QPushButton *saveButton() const { return save_; }
    QStringList idsToSave() const;
    QCoro::Task<> save();

private:
    void render();
    AdminTeamState snapshot_;
    ClinicMember member_;
    QStringList selected_;
    QStringList stale_;
    QList<std::pair<QString, TeamChoiceRow *>> rows_;
    QLabel *scope_ = nullptr;
    QLabel *staleWarning_ = nullptr;
    QPushButton *save_ = nullptr;
    bool asking_ = false;
};

// The answer of the provider link dialog: the provider picked, none to unlink.
struct ProviderLinkChoice {
    std::optional<QString> providerId;
};

// Links a member to one schedule provider, or unlinks them; providers held by someone else cannot be picked.
class ProviderLinkDialog : public TeamDialog {
public:
    ProviderLinkDialog(ClinicMember member, AdminTeamState snapshot, QDateTime now, QWidget *parent = nullptr);
    static QCoro::Task<std::optional<ProviderLinkChoice>> ask(QWidget *context, ClinicMember member,
                                                              AdminTeamState snapshot, QDateTime now);
    // "" is the row of "Not linked".
    TeamChoiceRow *rowFor(const QString &providerId) const;
    QPushButton *saveButton() const { return save_; }

private:
    void pick(const QString &providerId);
    std::optional<QString> current_;
    QString picked_;
    QList<std::pair<QString, TeamChoiceRow *>> rows_;
    QPushButton *save_ = nullptr;
};

} // namespace orvik
