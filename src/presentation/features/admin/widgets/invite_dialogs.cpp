#include "presentation/features/admin/widgets/invite_dialogs.h"

#include "core/async/fire_and_forget.h"
#include "core/text/text_search.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_date.h"
#include "core/utils/phone.h"
#include "data/datasources/remote/team_admin_call.h"
#include "data/documents/booking_poster_pdf.h"
#include "l10n/areas/chrome_texts.h"
#include "l10n/areas/team_texts.h"
#include "platform/clipboard/one_time_clipboard.h"
#include "platform/share/share_sheet.h"
#include "presentation/features/admin/widgets/team_dialogs.h"
#include "presentation/features/settings/widgets/settings_controls.h"
#include "presentation/shared/actions/action_dialogs.h"
#include "presentation/shared/kit/app_notice.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/text_direction.h"
#include "presentation/shared/theme/theme.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace orvik {

namespace {

const QList<InvitePreset> kPresets{InvitePreset::dentist, InvitePreset::assistant, InvitePreset::frontDesk,
                                   InvitePreset::lab, InvitePreset::advanced};

QString presetLabel(const TeamTexts &t, InvitePreset preset)
{
    switch (preset) {
    case InvitePreset::dentist: return t.invitePresetDentist();
    case InvitePreset::assistant: return t.invitePresetAssistant();
    case InvitePreset::frontDesk: return t.invitePresetFrontDesk();
    case InvitePreset::lab: return t.invitePresetLab();
    case InvitePreset::advanced: break;
    }
    return t.invitePresetAdvanced();
}

QString presetInfo(const TeamTexts &t, InvitePreset preset)
{
    switch (preset) {
    case InvitePreset::dentist: return t.invitePresetDentistInfo();
    case InvitePreset::assistant: return t.invitePresetAssistantInfo();
    case InvitePreset::frontDesk: return t.invitePresetFrontDeskInfo();
    case InvitePreset::lab: return t.invitePresetLabInfo();
    case InvitePreset::advanced: break;
    }
    return t.invitePresetAdvancedInfo();
}

QString presetName(InvitePreset preset)
{
    switch (preset) {
    case InvitePreset::dentist: return QStringLiteral("dentist");
    case InvitePreset::assistant: return QStringLiteral("assistant");
    case InvitePreset::frontDesk: return QStringLiteral("frontDesk");
    case InvitePreset::lab: return QStringLiteral("lab");
    case InvitePreset::advanced: break;
    }
    return QStringLiteral("advanced");
}

// A labelled drop-down of the form.
QWidget *boxRow(QWidget *parent, const QString &label, QComboBox *box, const QString &name)
{
    auto *row = new QWidget(parent);
    auto *column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(tokens::space::xxs);
    column->addWidget(styledLabel(row, label, &RudodazaText::label, &RudodazaColors::inkSoft));
    box->setParent(row);
    box->setObjectName(name);
    box->setMinimumHeight(tokens::size::control);
    column->addWidget(box);
    return row;
}

void markChosen(QPushButton *chip, bool chosen)
{
    chip->setChecked(chosen);
    chip->setProperty("kind", chosen ? QStringLiteral("filled") : QString());
    chip->style()->unpolish(chip);
    chip->style()->polish(chip);
}

} // namespace

InviteRoleChoice inviteRoleChoice(InvitePreset preset, UserRole advancedRole, bool advancedProvider)
{
    switch (preset) {
    case InvitePreset::dentist: return {UserRole::dentist, true};
    case InvitePreset::assistant: return {UserRole::assistant, false};
    case InvitePreset::frontDesk: return {UserRole::receptionist, false};
    case InvitePreset::lab: return {UserRole::lab, false};
    case InvitePreset::advanced: break;
    }
    return {advancedRole, advancedRole == UserRole::lab ? false : advancedProvider};
}

// --- the wizard ---

InviteWizard::InviteWizard(AdminTeamCubit *holder, AdminTeamState snapshot, TeamViewer viewer, QWidget *parent)
    : TeamDialog(parent), holder_(holder), snapshot_(std::move(snapshot)), viewer_(std::move(viewer))
{
    setObjectName(QStringLiteral("team:inviteWizard"));
    setClosesOnBarrierTap(false);
    const auto l10n = TeamTexts::of(parent);
    const auto chrome = ChromeTexts::of(parent);
    auto *column = dialogColumn(this, tokens::size::dialogWide);
    auto *title = styledLabel(this, l10n->teamInvite(), &RudodazaText::title, &RudodazaColors::ink);
    column->addWidget(title);

    auto *chips = new QGridLayout;
    chips->setSpacing(tokens::space::xs);
    int at = 0;
    for (InvitePreset preset : kPresets) {
        auto *chip = new QPushButton(presetLabel(*l10n, preset), this);
        chip->setObjectName(QStringLiteral("invite:preset:") + presetName(preset));
        chip->setCheckable(true);
        chip->setMinimumHeight(tokens::size::chip);
        connect(chip, &QPushButton::clicked, this, [this, preset] { choosePreset(preset); });
        chips->addWidget(chip, at / 3, at % 3);
        chips_ << std::make_pair(preset, chip);
        ++at;
    }
    column->addLayout(chips);
    description_ = styledLabel(this, QString(), &RudodazaText::meta, &RudodazaColors::inkSoft);
    description_->setObjectName(QStringLiteral("invite:description"));
    column->addWidget(description_);

    AppTextField::Args nameArgs;
    nameArgs.name = QStringLiteral("inviteName");
    nameArgs.label = l10n->inviteNameLabel();
    nameArgs.prefixIcon = MaterialIcon{QStringLiteral("badge")};
    name_ = new AppTextField(nameArgs, this);
    connect(name_, &AppTextField::changed, this, [this](const QString &text) {
        if (const auto direction = ownTextDirection(text))
            name_->editor()->setLayoutDirection(*direction);
        else
            name_->editor()->unsetLayoutDirection();
    });
    column->addWidget(name_);

    AppTextField::Args phoneArgs;
    phoneArgs.name = QStringLiteral("invitePhone");
    phoneArgs.label = l10n->invitePhoneLabel();
    phoneArgs.prefixIcon = MaterialIcon{QStringLiteral("phone")};
    phoneArgs.textDirection = Qt::LeftToRight;
    phoneArgs.latinDigits = true;
    phoneArgs.inputHints = Qt::ImhDialableCharactersOnly;
    phone_ = new AppTextField(phoneArgs, this);
    column->addWidget(phone_);

    role_ = new FieldDropDown;
    for (UserRole role : assignableRoles(viewer_))
        role_->addItem(roleLabel(*chrome, role), int(role));
    roleRow_ = boxRow(this, l10n->inviteRoleLabel(), role_, QStringLiteral("invite:role"));
    column->addWidget(roleRow_);
    connect(role_, &QComboBox::activated, this, [this](int index) {
        chooseAdvancedRole(static_cast<UserRole>(role_->itemData(index).toInt()));
    });
    providerRow_ = new SwitchRow(l10n->inviteProviderSwitch(), l10n->inviteProviderSwitchInfo(), std::nullopt, this);
    providerRow_->setObjectName(QStringLiteral("invite:providerRow"));
    providerRow_->toggle()->setObjectName(QStringLiteral("invite:provider"));
    column->addWidget(providerRow_);
    connect(providerRow_->toggle(), &QAbstractButton::toggled, this, [this](bool on) {
        if (advancedRole_ == UserRole::lab)
            return;
        advancedProvider_ = on;
        render();
    });

    // the schedule providers nobody holds: not linked to an active member, not held by an open invitation
    schedule_ = new FieldDropDown;
    schedule_->addItem(l10n->teamNotLinked(), QString());
    const QDateTime now = holder_ ? holder_->clock().now() : QDateTime::currentDateTimeUtc();
    for (const Provider &p : providerChoices(snapshot_.providers)) {
        if (providerTakenBy(snapshot_.members, p.id) || providerHeldByInvite(snapshot_.pending, p.id, now))
            continue;
        schedule_->addItem(p.displayName() + (p.active ? QString() : l10n->teamInactiveSuffix()), p.id);
    }
    scheduleRow_ = boxRow(this, l10n->inviteScheduleProvider(), schedule_, QStringLiteral("invite:schedule"));
    column->addWidget(scheduleRow_);
    connect(schedule_, &QComboBox::activated, this, [this](int index) {
        const QString id = schedule_->itemData(index).toString();
        providerId_ = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
    });

    doctor_ = new FieldDropDown;
    doctor_->addItem(l10n->inviteGeneralChoice(), QString());
    for (const ClinicMember &m : snapshot_.dentistChoices())
        doctor_->addItem(snapshot_.labelFor(*chrome, m), m.id);
    doctorRow_ = new QWidget(this);
    auto *doctorColumn = new QVBoxLayout(doctorRow_);
    doctorColumn->setContentsMargins(0, 0, 0, 0);
    doctorColumn->addWidget(boxRow(doctorRow_, l10n->teamActionLinkDoctors(), doctor_, QStringLiteral("invite:doctor")));
    const bool unlinkedProvider = std::any_of(snapshot_.members.begin(), snapshot_.members.end(), [](const ClinicMember &m) {
        return m.status == MemberStatus::active && m.isProvider && !isLinkableDoctor(m);
    });
    doctorHint_ = styledLabel(doctorRow_, l10n->teamOnlyLinkedHint(), &RudodazaText::meta, &RudodazaColors::inkMuted);
    doctorHint_->setVisible(unlinkedProvider);
    doctorColumn->addWidget(doctorHint_);
    column->addWidget(doctorRow_);
    connect(doctor_, &QComboBox::activated, this, [this](int index) {
        const QString id = doctor_->itemData(index).toString();
        doctorId_ = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
    });

    error_ = styledLabel(this, QString(), &RudodazaText::meta, &RudodazaColors::danger);
    error_->setObjectName(QStringLiteral("invite:error"));
    error_->hide();
    column->addWidget(error_);

    cancel_ = new TextButton(l10n->teamCancel(), this);
    cancel_->setObjectName(QStringLiteral("team:cancel"));
    create_ = new PrimaryButton(l10n->inviteCreate(), this);
    create_->setObjectName(QStringLiteral("invite:create"));
    column->addLayout(dialogButtonRow(cancel_, create_));
    connect(cancel_, &QPushButton::clicked, this, [this] {
        if (!busy_)
            closeWith();
    });
    connect(create_, &QPushButton::clicked, this,
            [this] { fireAndForget(submit(), QStringLiteral("AdminTeam"), QStringLiteral("create invitation")); });
    render();
    setFocusProxy(name_->lineEdit());
}

QCoro::Task<std::optional<QString>> InviteWizard::ask(QWidget *context, AdminTeamCubit *holder,
                                                      AdminTeamState snapshot, TeamViewer viewer)
{
    auto shown = showModalPanel(context, new InviteWizard(holder, std::move(snapshot), std::move(viewer), context));
    const std::optional<QVariant> answer = co_await std::move(shown);
    if (!answer || !answer->isValid())
        co_return std::nullopt;
    co_return answer->toString();
}

void InviteWizard::choosePreset(InvitePreset preset)
{
    preset_ = preset;
    render();
}

void InviteWizard::chooseAdvancedRole(UserRole role)
{
    advancedRole_ = role;
    if (role == UserRole::dentist)
        advancedProvider_ = true;
    else if (role == UserRole::lab)
        advancedProvider_ = false;
    render();
}

QPushButton *InviteWizard::presetChip(InvitePreset preset) const
{
    for (const auto &[p, chip] : chips_)
        if (p == preset)
            return chip;
    return nullptr;
}

InviteRoleChoice InviteWizard::effective() const
{
    return inviteRoleChoice(preset_, advancedRole_, advancedProvider_);
}

void InviteWizard::render()
{
    const auto l10n = TeamTexts::of(this);
    for (const auto &[p, chip] : chips_) {
        markChosen(chip, p == preset_);
        chip->setEnabled(!busy_);
    }
    description_->setText(presetInfo(*l10n, preset_));
    const bool advanced = preset_ == InvitePreset::advanced;
    const InviteRoleChoice choice = effective();
    roleRow_->setVisible(advanced);
    providerRow_->setVisible(advanced);
    const int roleIndex = role_->findData(int(advancedRole_));
    role_->setCurrentIndex(roleIndex);
    {
        const QSignalBlocker quiet(providerRow_->toggle());
        providerRow_->toggle()->setChecked(choice.isProvider);
    }
    providerRow_->setEnabled(advancedRole_ != UserRole::lab && !busy_);
    scheduleRow_->setVisible(choice.isProvider);
    doctorRow_->setVisible(choice.role == UserRole::assistant);
    const int scheduleIndex = schedule_->findData(providerId_.value_or(QString()));
    schedule_->setCurrentIndex(std::max(0, scheduleIndex));
    const int doctorIndex = doctor_->findData(doctorId_.value_or(QString()));
    doctor_->setCurrentIndex(std::max(0, doctorIndex));
    for (QWidget *w : {static_cast<QWidget *>(role_), static_cast<QWidget *>(schedule_),
                       static_cast<QWidget *>(doctor_), static_cast<QWidget *>(name_),
                       static_cast<QWidget *>(phone_)})
        w->setEnabled(!busy_);
    cancel_->setEnabled(!busy_);
    create_->setBusy(busy_);
    if (layout())
        layout()->activate();
    adjustSize();
}

void InviteWizard::setBusy(bool busy)
{
    busy_ = busy;
    setHoldsDismissal(busy);
    render();
}

QCoro::Task<> InviteWizard::submit()
{
    if (busy_ || !holder_)
        co_return;
    const auto l10n = TeamTexts::of(this);
    const QString name = name_->text().trimmed();
    if (name.isEmpty()) {
        name_->setError(l10n->inviteNameMissing());
        co_return;
    }
    QPointer<InviteWizard> self(this);
    const InviteRoleChoice choice = effective();
    InvitationRequest request;
    request.contactPhone = storedPhone(phone_->text());
    request.displayName = name;
    request.doctorMemberId = choice.role == UserRole::assistant ? doctorId_ : std::nullopt;
    request.isProvider = choice.isProvider;
    request.providerId = choice.isProvider ? providerId_ : std::nullopt;
    request.role = choice.role;
    setBusy(true);
    error_->hide();
    QString failure;
    QString code;
    try {
        auto creating = holder_->createInvitation(request);
        code = co_await std::move(creating);
    } catch (const MemberAdminException &e) {
        failure = teamErrorMessage(*l10n, e.code());
    } catch (...) {
        failure = l10n->teamErrorGeneric();
    }
    if (!self)
        co_return;
    self->setBusy(false);
    if (failure.isEmpty()) {
        self->closeWith(QVariant(code));
        co_return;
    }
    self->error_->setText(failure);
    self->error_->show();
}

// --- the QR code ---

QrCodeView::QrCodeView(const QString &text, QWidget *parent) : QWidget(parent), text_(text)
{
    setObjectName(QStringLiteral("team:qr"));
    setFixedSize(tokens::size::qrCode, tokens::size::qrCode);
}

QSize QrCodeView::sizeHint() const
{
    return QSize(tokens::size::qrCode, tokens::size::qrCode);
}

void QrCodeView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // a QR code reads only dark on light, whatever the theme
    p.fillRect(rect(), Qt::white);
    const QrMatrix matrix = QrMatrix::encode(text_);
    if (matrix.size <= 0)
        return;
    const double side = (width() - 2.0 * tokens::size::qrQuiet) / matrix.size;
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (int y = 0; y < matrix.size; ++y)
        for (int x = 0; x < matrix.size; ++x)
            if (matrix.at(x, y))
                p.drawRect(QRectF(tokens::size::qrQuiet + x * side, tokens::size::qrQuiet + y * side, side, side));
}

// --- the share-code dialog ---

ShareCodeDialog::ShareCodeDialog(const QString &code, const QDateTime &expiry, const QString &clinicName,
                                 ShareSheet *share, QWidget *parent)
    : TeamDialog(parent), clinicName_(clinicName), expiry_(expiry), sheet_(share)
{
    setObjectName(QStringLiteral("team:shareDialog"));
    setClosesOnBarrierTap(false);
    setHoldsDismissal(true); // shown once: only Done closes it
    const auto l10n = TeamTexts::of(parent);
    auto *column = dialogColumn(this, tokens::size::dialogWide);
    column->addWidget(styledLabel(this, l10n->shareCodeTitle(), &RudodazaText::title, &RudodazaColors::ink));
    qr_ = new QrCodeView(code, this);
    column->addWidget(qr_, 0, Qt::AlignHCenter);
    code_ = oneTimeValueLabel(this, code);
    column->addWidget(code_);
    auto *warning = styledLabel(this, l10n->shareCodeWarning(), &RudodazaText::bodyStrong, &RudodazaColors::danger);
    warning->setAlignment(Qt::AlignCenter);
    column->addWidget(warning);
    auto *explanation = styledLabel(this, l10n->shareCodeExplanation(), &RudodazaText::meta, &RudodazaColors::inkMuted);
    column->addWidget(explanation);

    copy_ = new TextButton(l10n->teamCopy(), this, MaterialIcon{QStringLiteral("content_copy")});
    copy_->setObjectName(QStringLiteral("team:copy"));
    share_ = new TextButton(l10n->shareCodeShare(), this, MaterialIcon{QStringLiteral("share")});
    share_->setObjectName(QStringLiteral("team:share"));
    done_ = new PrimaryButton(l10n->teamDoneButton(), this);
    done_->setObjectName(QStringLiteral("team:done"));
    auto *row = new QHBoxLayout;
    row->setSpacing(tokens::space::xs);
    row->addWidget(copy_);
    row->addWidget(share_);
    row->addStretch(1);
    row->addWidget(done_);
    column->addLayout(row);
    connect(copy_, &QPushButton::clicked, this, [this] {
        copyOneTimeValue(code_->text());
        showAppNotice(this, TeamTexts::of(this)->teamCopied());
    });
    connect(share_, &QPushButton::clicked, this, [this] {
        if (!sheet_)
            return;
        const auto texts = TeamTexts::of(this);
        const QString expiryText = AppDate::formatFor(expiry_.toLocalTime().date(), isPersian(*texts));
        const QRect anchor(share_->mapTo(window(), QPoint(0, 0)), share_->size());
        sheet_->shareText(shareText(*texts, clinicName_, code_->text(), expiryText), anchor);
    });
    connect(done_, &QPushButton::clicked, this, [this] { closeWith(QVariant(true)); });
    setFocusProxy(done_);
}

QCoro::Task<> ShareCodeDialog::show(QWidget *context, QString code, QDateTime expiry, QString clinicName,
                                    ShareSheet *share)
{
    auto shown = showModalPanel(context, new ShareCodeDialog(code, expiry, clinicName, share, context));
    co_await std::move(shown);
}

QString ShareCodeDialog::shareText(const TeamTexts &texts, const QString &clinicName, const QString &code,
                                   const QString &expiry)
{
    const QString name = clinicName.trimmed();
    const QString isolatedCode = QChar(0x2066) + code + QChar(0x2069);
    if (name.isEmpty())
        return texts.shareCodeMessageNoName(isolatedCode, expiry);
    return texts.shareCodeMessage(isolatedText(name), isolatedCode, expiry);
}

} // namespace orvik
