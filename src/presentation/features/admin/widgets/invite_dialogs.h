#pragma once

#include "presentation/features/admin/bloc/admin_team_cubit.h"
#include "presentation/features/admin/rules/team_rules.h"
#include "presentation/features/admin/widgets/team_dialogs.h"
#include "presentation/shared/theme/modal_layer.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

#include <qcorotask.h>

class QComboBox;
class QLabel;
class QPushButton;

namespace orvik {

class AppTextField;
class DirectedText;
class PrimaryButton;
class ShareSheet;
class SwitchRow;
class TeamTexts;

enum class InvitePreset { dentist, assistant, frontDesk, lab, advanced };

// The role and provider flag an invitation is sent with.
struct InviteRoleChoice {
    UserRole role = UserRole::dentist;
    bool isProvider = true;
};
InviteRoleChoice inviteRoleChoice(InvitePreset preset, UserRole advancedRole, bool advancedProvider);

// Collects who the invited person is and what they will be, creates the invitation through the holder and
// closes with its code. The snapshot of the team is read once; busy, nothing but the call closes it.
class InviteWizard : public TeamDialog {
public:
    InviteWizard(AdminTeamCubit *holder, AdminTeamState snapshot, TeamViewer viewer, QWidget *parent = nullptr);
    // The code, or none when cancelled.
    static QCoro::Task<std::optional<QString>> ask(QWidget *context, AdminTeamCubit *holder, AdminTeamState snapshot,
                                                   TeamViewer viewer);

    void choosePreset(InvitePreset preset);
    void chooseAdvancedRole(UserRole role);
    QPushButton *presetChip(InvitePreset preset) const;
    AppTextField *nameField() const { return name_; }
    AppTextField *phoneField() const { return phone_; }
    QComboBox *roleBox() const { return role_; }
    SwitchRow *providerSwitch() const { return providerRow_; }
    QComboBox *scheduleBox() const { return schedule_; }
    QComboBox *doctorBox() const { return doctor_; }
    QLabel *errorLine() const { return error_; }
    PrimaryButton *createButton() const { return create_; }
    QPushButton *cancelButton() const { return cancel_; }
    InviteRoleChoice effective() const;
    QCoro::Task<> submit();

private:
    void render();
    void setBusy(bool busy);

    QPointer<AdminTeamCubit> holder_;
    AdminTeamState snapshot_;
    TeamViewer viewer_;
    InvitePreset preset_ = InvitePreset::dentist;
    UserRole advancedRole_ = UserRole::receptionist;
    bool advancedProvider_ = false;
    std::optional<QString> doctorId_;
    std::optional<QString> providerId_;
    bool busy_ = false;
    QList<std::pair<InvitePreset, QPushButton *>> chips_;
    QLabel *description_ = nullptr;
    AppTextField *name_ = nullptr;
    AppTextField *phone_ = nullptr;
    QWidget *roleRow_ = nullptr;
    QComboBox *role_ = nullptr;
    SwitchRow *providerRow_ = nullptr;
    QWidget *scheduleRow_ = nullptr;
    QComboBox *schedule_ = nullptr;
    QWidget *doctorRow_ = nullptr;
    QComboBox *doctor_ = nullptr;
    QLabel *doctorHint_ = nullptr;
    QLabel *error_ = nullptr;
    PrimaryButton *create_ = nullptr;
    QPushButton *cancel_ = nullptr;
};

// A QR code of a text, its modules black on white inside the quiet margin.
class QrCodeView : public QWidget {
public:
    explicit QrCodeView(const QString &text, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QString text() const { return text_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString text_;
};

// Presents an invitation code once, as text and as a QR code, with Copy and Share; only Done closes it.
class ShareCodeDialog : public TeamDialog {
public:
    ShareCodeDialog(const QString &code, const QDateTime &expiry, const QString &clinicName, ShareSheet *share,
                    QWidget *parent = nullptr);
    static QCoro::Task<> show(QWidget *context, QString code, QDateTime expiry, QString clinicName, ShareSheet *share);
    // The message Share sends.
    static QString shareText(const TeamTexts &texts, const QString &clinicName, const QString &code,
                             const QString &expiry);

    QLabel *codeView() const { return code_; }
    QrCodeView *qrView() const { return qr_; }
    QPushButton *copyButton() const { return copy_; }
    QPushButton *shareButton() const { return share_; }
    QPushButton *doneButton() const { return done_; }

private:
    QString clinicName_;
    QDateTime expiry_;
    ShareSheet *sheet_ = nullptr;
    QLabel *code_ = nullptr;
    QrCodeView *qr_ = nullptr;
    QPushButton *copy_ = nullptr;
    QPushButton *share_ = nullptr;
    QPushButton *done_ = nullptr;
};

} // namespace orvik
