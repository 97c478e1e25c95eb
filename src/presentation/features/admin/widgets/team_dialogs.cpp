#include "presentation/features/admin/widgets/team_dialogs.h"

#include "core/async/fire_and_forget.h"
#include "core/text/text_search.h"
#include "core/theme/theme_tokens.h"
#include "data/datasources/remote/team_admin_call.h"
#include "l10n/areas/chrome_texts.h"
#include "l10n/areas/team_texts.h"
#include "platform/clipboard/one_time_clipboard.h"
#include "presentation/features/admin/rules/team_rules.h"
#include "presentation/shared/actions/action_dialogs.h"
#include "presentation/shared/kit/app_notice.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/theme/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvik {

namespace {

QLabel *titleLine(QWidget *dialog, const QString &text)
{
    auto *title = styledLabel(dialog, text, &RudodazaText::title, &RudodazaColors::ink);
    title->setObjectName(QStringLiteral("team:dialogTitle"));
    return title;
}

QLabel *dangerLine(QWidget *dialog, const QString &name)
{
    auto *line = styledLabel(dialog, QString(), &RudodazaText::meta, &RudodazaColors::danger);
    line->setObjectName(name);
    line->hide();
    return line;
}

void showLine(QLabel *line, const QString &text)
{
    line->setText(text);
    line->setVisible(!text.isEmpty());
}

// The text of a failed dialog action: the refusal's own text, else the generic failure.
QString failureText(const TeamTexts &l10n, std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const MemberAdminException &e) {
        return teamErrorMessage(l10n, e.code());
    } catch (...) {
    }
    return l10n.teamErrorGeneric();
}

// Cancel (refused while the dialog is busy) and the dialog's action, which runs `submit`, under its column.
std::pair<TextButton *, PrimaryButton *> addCancelAndAction(TeamDialog *dialog, QVBoxLayout *column,
                                                            const QString &action, const QString &name,
                                                            const bool &busy, std::function<QCoro::Task<>()> submit)
{
    const auto l10n = TeamTexts::of(dialog);
    auto *cancel = new TextButton(l10n->teamCancel(), dialog);
    cancel->setObjectName(QStringLiteral("team:cancel"));
    auto *button = new PrimaryButton(action, dialog);
    button->setObjectName(name);
    column->addLayout(dialogButtonRow(cancel, button));
    QObject::connect(cancel, &QPushButton::clicked, dialog, [dialog, &busy] {
        if (!busy)
            dialog->closeWith();
    });
    QObject::connect(button, &QPushButton::clicked, dialog, [submit = std::move(submit)] {
        fireAndForget(submit(), QStringLiteral("AdminTeam"), QStringLiteral("dialog action"));
    });
    return {cancel, button};
}

} // namespace

QLabel *oneTimeValueLabel(QWidget *parent, const QString &value)
{
    auto *label = styledLabel(parent, value, &RudodazaText::headline, &RudodazaColors::ink, false);
    label->setObjectName(QStringLiteral("team:oneTimeValue"));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setLayoutDirection(Qt::LeftToRight);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

void TeamDialog::paintEvent(QPaintEvent *)
{
    paintDialogSurface(this);
}

// --- a row of a choice list ---

TeamChoiceRow::TeamChoiceRow(Mark mark, const QString &title, QWidget *parent) : QAbstractButton(parent), mark_(mark)
{
    setCheckable(true);
    // a button is fixed in height by default, which would cut a wrapped subtitle
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(title);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(tokens::space::xs, tokens::space::xs, tokens::space::xs, tokens::space::xs);
    // the mark is painted in this room; a layout adds no spacing beside a spacer, so the gap is part of it
    row->addSpacing(tokens::size::iconMd + tokens::space::md);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(tokens::space::micro);
    title_ = new DirectedText(title, this, &RudodazaText::body, &RudodazaColors::ink);
    title_->setObjectName(QStringLiteral("team:rowTitle"));
    texts->addWidget(title_);
    subtitle_ = new DirectedText(QString(), this, &RudodazaText::meta, &RudodazaColors::inkMuted);
    subtitle_->setObjectName(QStringLiteral("team:rowSubtitle"));
    subtitle_->hide();
    texts->addWidget(subtitle_);
    row->addLayout(texts, 1);
    connect(this, &QAbstractButton::toggled, this, [this] { update(); });
}

void TeamChoiceRow::setSubtitle(const QString &subtitle, bool danger)
{
    subtitle_->setText(subtitle);
    subtitle_->setTextStyle(&RudodazaText::meta, danger ? &RudodazaColors::danger : &RudodazaColors::inkMuted);
    subtitle_->setVisible(!subtitle.isEmpty());
}

QString TeamChoiceRow::title() const
{
    return title_->text();
}

QString TeamChoiceRow::subtitle() const
{
    return !subtitle_->isHidden() ? subtitle_->text() : QString();
}

QSize TeamChoiceRow::sizeHint() const
{
    return layout()->sizeHint();
}

int TeamChoiceRow::heightForWidth(int width) const
{
    return layout()->heightForWidth(width);
}

void TeamChoiceRow::paintEvent(QPaintEvent *)
{
    const RudodazaColors &c = Theme::mc(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (hasFocus() || underMouse()) {
        p.setPen(Qt::NoPen);
        p.setBrush(c.hover);
        p.drawRoundedRect(QRectF(rect()), tokens::radius::sm, tokens::radius::sm);
    }
    const int side = tokens::size::iconMd;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRect mark(rtl ? width() - tokens::space::xs - side : tokens::space::xs, tokens::space::xs, side, side);
    QString glyph;
    if (mark_ == Mark::radio)
        glyph = isChecked() ? QStringLiteral("radio_button_checked") : QStringLiteral("radio_button_unchecked");
    else
        glyph = isChecked() ? QStringLiteral("check_box") : QStringLiteral("check_box_outline_blank");
    QColor ink = isChecked() ? c.brand : c.inkFaint;
    if (!isEnabled())
        ink = c.inkFaint;
    MaterialIcon{glyph}.icon(ink, side).paint(&p, mark);
}

// --- the two-button question ---

TeamConfirmDialog::TeamConfirmDialog(const QString &title, const QString &body, const QString &yes,
                                     const QString &dangerNote, QWidget *parent)
    : TeamDialog(parent)
{
    setObjectName(QStringLiteral("team:confirmDialog"));
    const auto l10n = TeamTexts::of(parent);
    auto *column = dialogColumn(this, tokens::size::dialogNarrow);
    column->addWidget(titleLine(this, title));
    auto *bodyLine = styledLabel(this, body, &RudodazaText::body, &RudodazaColors::inkSoft);
    bodyLine->setObjectName(QStringLiteral("team:confirmBody"));
    column->addWidget(bodyLine);
    if (!dangerNote.isEmpty()) {
        auto *note = styledLabel(this, dangerNote, &RudodazaText::body, &RudodazaColors::danger);
        note->setObjectName(QStringLiteral("team:confirmNote"));
        column->addWidget(note);
    }
    cancel_ = new TextButton(l10n->teamCancel(), this);
    cancel_->setObjectName(QStringLiteral("team:cancel"));
    yes_ = new PrimaryButton(yes, this);
    yes_->setObjectName(QStringLiteral("team:yes"));
    column->addLayout(dialogButtonRow(cancel_, yes_));
    connect(cancel_, &QPushButton::clicked, this, [this] { closeWith(QVariant(false)); });
    connect(yes_, &QPushButton::clicked, this, [this] { closeWith(QVariant(true)); });
    setFocusProxy(cancel_);
}

QCoro::Task<bool> TeamConfirmDialog::ask(QWidget *context, QString title, QString body, QString yes,
                                         QString dangerNote)
{
    auto shown = showModalPanel(context, new TeamConfirmDialog(title, body, yes, dangerNote, context));
    const std::optional<QVariant> answer = co_await std::move(shown);
    co_return answer && answer->toBool();
}

// --- the role dialog ---

RoleDialog::RoleDialog(const ClinicMember &member, const QList<UserRole> &roles, QWidget *parent) : TeamDialog(parent)
{
    setObjectName(QStringLiteral("team:roleDialog"));
    const auto l10n = TeamTexts::of(parent);
    const auto chrome = ChromeTexts::of(parent);
    auto *column = dialogColumn(this, tokens::size::dialog);
    column->addWidget(titleLine(this, l10n->teamActionEditRole()));
    auto *list = new QVBoxLayout;
    list->setSpacing(0);
    for (UserRole role : roles) {
        auto *row = new TeamChoiceRow(TeamChoiceRow::Mark::radio, roleLabel(*chrome, role), this);
        row->setObjectName(QStringLiteral("team:role:") + userRoleName(role));
        row->setChecked(role == member.role);
        const std::optional<QString> blocked = roleBlockedReason(*l10n, role, member);
        row->setSubtitle(blocked.value_or(roleHint(*l10n, role)));
        row->setEnabled(!blocked);
        connect(row, &QAbstractButton::clicked, this, [this, role] { closeWith(QVariant(int(role))); });
        list->addWidget(row);
        rows_ << std::make_pair(role, row);
    }
    column->addLayout(list);
    column->addWidget(styledLabel(this, l10n->roleDialogFooter(), &RudodazaText::meta, &RudodazaColors::inkMuted));
    auto *cancel = new TextButton(l10n->teamCancel(), this);
    cancel->setObjectName(QStringLiteral("team:cancel"));
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(cancel);
    column->addLayout(row);
    connect(cancel, &QPushButton::clicked, this, [this] { closeWith(); });
}

QCoro::Task<std::optional<UserRole>> RoleDialog::ask(QWidget *context, ClinicMember member, QList<UserRole> roles)
{
    auto shown = showModalPanel(context, new RoleDialog(member, roles, context));
    const std::optional<QVariant> answer = co_await std::move(shown);
    if (!answer || !answer->isValid())
        co_return std::nullopt;
    co_return static_cast<UserRole>(answer->toInt());
}

TeamChoiceRow *RoleDialog::row(UserRole role) const
{
    for (const auto &[r, row] : rows_)
        if (r == role)
            return row;
    return nullptr;
}

// --- the transfer dialog ---

TransferDialog::TransferDialog(const QString &label, Action action, QWidget *parent)
    : TeamDialog(parent), action_(std::move(action))
{
    setObjectName(QStringLiteral("team:transferDialog"));
    setClosesOnBarrierTap(false);
    const auto l10n = TeamTexts::of(parent);
    auto *column = dialogColumn(this, tokens::size::dialogWide);
    column->addWidget(titleLine(this, l10n->teamActionTransfer()));
    auto *body = styledLabel(this, l10n->transferBody(isolatedText(label)), &RudodazaText::body, &RudodazaColors::inkSoft);
    body->setObjectName(QStringLiteral("team:transferBody"));
    column->addWidget(body);

    eye_ = new QToolButton;
    eye_->setObjectName(QStringLiteral("team:eye"));
    AppTextField::Args args;
    args.name = QStringLiteral("transferPassword");
    args.label = l10n->transferPasswordLabel();
    args.prefixIcon = MaterialIcon{QStringLiteral("lock")};
    args.obscureText = true;
    args.suffix = eye_;
    args.inputHints = Qt::ImhSensitiveData | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText;
    password_ = new AppTextField(args, this);
    column->addWidget(password_);
    connect(eye_, &QToolButton::clicked, this, [this] { setHidden(!hidden_); });
    connect(password_, &AppTextField::changed, this, [this] {
        password_->setError(QString());
        refreshButtons();
    });
    connect(password_, &AppTextField::submitted, this,
            [this] { fireAndForget(submit(), QStringLiteral("AdminTeam"), QStringLiteral("dialog action")); });

    std::tie(cancel_, transfer_) = addCancelAndAction(this, column, l10n->transferAction(),
                                                      QStringLiteral("team:transfer"), busy_, [this] { return submit(); });
    setHidden(true);
    refreshButtons();
    setFocusProxy(password_->lineEdit());
}

void TransferDialog::setHidden(bool hidden)
{
    hidden_ = hidden;
    const auto l10n = TeamTexts::of(this);
    password_->setObscured(hidden);
    const QColor ink = Theme::mc(this).inkMuted;
    eye_->setIcon(MaterialIcon{hidden ? QStringLiteral("visibility") : QStringLiteral("visibility_off")}.icon(
        ink, tokens::size::iconMd));
    eye_->setToolTip(hidden ? l10n->teamShowPassword() : l10n->teamHidePassword());
    eye_->setAccessibleName(eye_->toolTip());
}

void TransferDialog::refreshButtons()
{
    transfer_->setEnabled(!busy_ && !password_->text().isEmpty());
    cancel_->setEnabled(!busy_);
    password_->lineEdit()->setEnabled(!busy_);
}

void TransferDialog::setBusy(bool busy)
{
    busy_ = busy;
    setHoldsDismissal(busy);
    transfer_->setBusy(busy);
    refreshButtons();
}

QCoro::Task<> TransferDialog::submit()
{
    const QString password = password_->text();
    if (password.isEmpty() || busy_)
        co_return;
    QPointer<TransferDialog> self(this);
    setBusy(true);
    password_->setError(QString());
    std::exception_ptr failure;
    try {
        auto running = action_(password);
        co_await std::move(running);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    self->setBusy(false);
    if (!failure) {
        self->closeWith(QVariant(true));
        co_return;
    }
    self->password_->setError(failureText(*TeamTexts::of(self), failure));
}

QCoro::Task<bool> TransferDialog::ask(QWidget *context, QString label, Action action)
{
    auto shown = showModalPanel(context, new TransferDialog(label, std::move(action), context));
    const std::optional<QVariant> answer = co_await std::move(shown);
    co_return answer && answer->toBool();
}

// --- the reset dialog ---

ResetPasswordDialog::ResetPasswordDialog(const QString &label, Action action, QWidget *parent)
    : TeamDialog(parent), action_(std::move(action))
{
    setObjectName(QStringLiteral("team:resetDialog"));
    setClosesOnBarrierTap(false);
    const auto l10n = TeamTexts::of(parent);
    auto *column = dialogColumn(this, tokens::size::dialog);
    column->addWidget(titleLine(this, l10n->resetTitle(isolatedText(label))));
    column->addWidget(styledLabel(this, l10n->resetBody(), &RudodazaText::body, &RudodazaColors::inkSoft));
    error_ = dangerLine(this, QStringLiteral("team:error"));
    column->addWidget(error_);
    std::tie(cancel_, reset_) = addCancelAndAction(this, column, l10n->teamActionResetPassword(),
                                                   QStringLiteral("team:reset"), busy_, [this] { return submit(); });
    setFocusProxy(cancel_);
}

void ResetPasswordDialog::setBusy(bool busy)
{
    busy_ = busy;
    setHoldsDismissal(busy);
    reset_->setBusy(busy);
    cancel_->setEnabled(!busy);
}

QCoro::Task<> ResetPasswordDialog::submit()
{
    if (busy_)
        co_return;
    QPointer<ResetPasswordDialog> self(this);
    setBusy(true);
    showLine(error_, QString());
    std::exception_ptr failure;
    QString temp;
    try {
        auto running = action_();
        temp = co_await std::move(running);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    self->setBusy(false);
    if (!failure) {
        self->closeWith(QVariant(temp.trimmed()));
        co_return;
    }
    showLine(self->error_, failureText(*TeamTexts::of(self), failure));
}

QCoro::Task<std::optional<QString>> ResetPasswordDialog::ask(QWidget *context, QString label, Action action)
{
    auto shown = showModalPanel(context, new ResetPasswordDialog(label, std::move(action), context));
    const std::optional<QVariant> answer = co_await std::move(shown);
    if (!answer || !answer->isValid())
        co_return std::nullopt;
    co_return answer->toString();
}

// --- the temporary password ---

TempPasswordDialog::TempPasswordDialog(const QString &label, const QString &password, QWidget *parent)
    : TeamDialog(parent)
{
    setObjectName(QStringLiteral("team:tempDialog"));
    setClosesOnBarrierTap(false);
    setHoldsDismissal(true); // shown once: only Done closes it
    const auto l10n = TeamTexts::of(parent);
    auto *column = dialogColumn(this, tokens::size::dialog);
    column->addWidget(titleLine(this, l10n->tempPasswordTitle()));
    password_ = oneTimeValueLabel(this, password.trimmed());
    column->addWidget(password_);
    auto *note = styledLabel(this, l10n->tempPasswordNote(isolatedText(label)), &RudodazaText::body,
                             &RudodazaColors::inkSoft);
    note->setAlignment(Qt::AlignCenter);
    column->addWidget(note);
    copy_ = new TextButton(l10n->teamCopy(), this, MaterialIcon{QStringLiteral("content_copy")});
    copy_->setObjectName(QStringLiteral("team:copy"));
    done_ = new PrimaryButton(l10n->teamDoneButton(), this);
    done_->setObjectName(QStringLiteral("team:done"));
    column->addLayout(dialogButtonRow(copy_, done_));
    connect(copy_, &QPushButton::clicked, this, [this] {
        copyOneTimeValue(password_->text());
        showAppNotice(this, TeamTexts::of(this)->teamCopied());
    });
    connect(done_, &QPushButton::clicked, this, [this] { closeWith(QVariant(true)); });
    setFocusProxy(done_);
}

QCoro::Task<> TempPasswordDialog::show(QWidget *context, QString label, QString password)
{
    auto shown = showModalPanel(context, new TempPasswordDialog(label, password, context));
    co_await std::move(shown);
}

} // namespace orvik
