#pragma once

#include "domain/entities/clinic_member.h"
#include "presentation/shared/theme/modal_layer.h"

#include <QAbstractButton>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

#include <qcorotask.h>

class QLabel;
class QPushButton;
class QToolButton;

namespace orvik {

// A team dialog: a modal panel drawn on the dialog surface.
class TeamDialog : public ModalPanel {
public:
    using ModalPanel::ModalPanel;

protected:
    void paintEvent(QPaintEvent *event) override;
};

class AppTextField;
class DirectedText;
class PrimaryButton;

// A row of a choice list: a radio mark (or a check box), the title in its own direction and an optional
// subtitle under it; a disabled row is greyed.
class TeamChoiceRow : public QAbstractButton {
public:
    enum class Mark { radio, check };
    TeamChoiceRow(Mark mark, const QString &title, QWidget *parent = nullptr);
    void setSubtitle(const QString &subtitle, bool danger = false);
    QString title() const;
    QString subtitle() const;
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Mark mark_;
    DirectedText *title_ = nullptr;
    DirectedText *subtitle_ = nullptr;
};

// A two-button question: Cancel and a filled confirming action; any other way out is no.
class TeamConfirmDialog : public TeamDialog {
public:
    TeamConfirmDialog(const QString &title, const QString &body, const QString &yes, const QString &dangerNote,
                      QWidget *parent = nullptr);
    static QCoro::Task<bool> ask(QWidget *context, QString title, QString body, QString yes,
                                 QString dangerNote = QString());
    QPushButton *yesButton() const { return yes_; }
    QPushButton *cancelButton() const { return cancel_; }

private:
    QPushButton *yes_ = nullptr;
    QPushButton *cancel_ = nullptr;
};

// Picks a new role for a member among the offered ones; a role the rules refuse shows why and cannot be
// chosen. Closes with the role tapped (the current one too).
class RoleDialog : public TeamDialog {
public:
    RoleDialog(const ClinicMember &member, const QList<UserRole> &roles, QWidget *parent = nullptr);
    static QCoro::Task<std::optional<UserRole>> ask(QWidget *context, ClinicMember member, QList<UserRole> roles);
    TeamChoiceRow *row(UserRole role) const;

private:
    QList<std::pair<UserRole, TeamChoiceRow *>> rows_;
};

// Hands the clinic to the member once the owner has typed their password; the action runs the transfer.
class TransferDialog : public TeamDialog {
public:
    using Action = std::function<QCoro::Task<>(QString password)>;
    TransferDialog(const QString &label, Action action, QWidget *parent = nullptr);
    // True after a transfer the backend accepted.
    static QCoro::Task<bool> ask(QWidget *context, QString label, Action action);
    AppTextField *passwordField() const { return password_; }
    PrimaryButton *transferButton() const { return transfer_; }
    QPushButton *cancelButton() const { return cancel_; }
    QToolButton *eyeButton() const { return eye_; }
    QCoro::Task<> submit();

private:
    void setBusy(bool busy);
    void refreshButtons();
    void setHidden(bool hidden);
    Action action_;
    bool busy_ = false;
    bool hidden_ = true;
    AppTextField *password_ = nullptr;
    QToolButton *eye_ = nullptr;
    PrimaryButton *transfer_ = nullptr;
    QPushButton *cancel_ = nullptr;
};

// Asks before a member's password is reset; the action returns the temporary password.
class ResetPasswordDialog : public TeamDialog {
public:
    using Action = std::function<QCoro::Task<QString>()>;
    ResetPasswordDialog(const QString &label, Action action, QWidget *parent = nullptr);
    // The temporary password, or none when cancelled.
    static QCoro::Task<std::optional<QString>> ask(QWidget *context, QString label, Action action);
    PrimaryButton *resetButton() const { return reset_; }
    QPushButton *cancelButton() const { return cancel_; }
    QLabel *errorLine() const { return error_; }
    QCoro::Task<> submit();

private:
    void setBusy(bool busy);
    Action action_;
    bool busy_ = false;
    QLabel *error_ = nullptr;
    PrimaryButton *reset_ = nullptr;
    QPushButton *cancel_ = nullptr;
};

// Shows a temporary password once; only Done closes it.
class TempPasswordDialog : public TeamDialog {
public:
    TempPasswordDialog(const QString &label, const QString &password, QWidget *parent = nullptr);
    static QCoro::Task<> show(QWidget *context, QString label, QString password);
    QLabel *passwordView() const { return password_; }
    QPushButton *copyButton() const { return copy_; }
    QPushButton *doneButton() const { return done_; }

private:
    QLabel *password_ = nullptr;
    QPushButton *copy_ = nullptr;
    QPushButton *done_ = nullptr;
};

// The large, selectable, left-to-right line of a one-time value.
QLabel *oneTimeValueLabel(QWidget *parent, const QString &value);

} // namespace orvik
