#include "presentation/features/admin/widgets/team_cards.h"

#include "core/text/text_search.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_date.h"
#include "core/utils/money.h"
#include "l10n/areas/chrome_texts.h"
#include "l10n/areas/team_texts.h"
#include "presentation/features/settings/widgets/settings_controls.h"
#include "presentation/shared/chrome/brand_mark.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/theme/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace orvik {

namespace {

constexpr QChar kFirstStrong(0x2068);
constexpr QChar kPopIsolate(0x2069);

// The card's frame: the surface in a 1 px border, corners of the card radius.
void paintCard(QWidget *card)
{
    QPainter p(card);
    p.setRenderHint(QPainter::Antialiasing);
    const RudodazaColors &c = Theme::mc(card);
    const double half = tokens::size::hairline / 2.0;
    p.setPen(QPen(c.border, tokens::size::hairline));
    p.setBrush(c.surface);
    p.drawRoundedRect(QRectF(card->rect()).adjusted(half, half, -half, -half), tokens::radius::xl, tokens::radius::xl);
}

// A member's label, struck through while the member is disabled (the line spans the text, which the wrapping
// title row gives exactly its own width).
class MemberTitle : public DirectedText {
public:
    using DirectedText::DirectedText;
    void setStruck(bool struck)
    {
        struck_ = struck;
        update();
    }
    bool struck() const { return struck_; }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        DirectedText::paintEvent(event);
        if (!struck_)
            return;
        QPainter p(this);
        p.setPen(QPen(Theme::mc(this).inkMuted, tokens::size::hairline));
        const int middle = height() / 2;
        p.drawLine(0, middle, width(), middle);
    }

private:
    bool struck_ = false;
};

class CardFrame : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override { paintCard(this); }
};

// The card's painted frame filling the widget, and the row inside it.
QHBoxLayout *cardRow(QWidget *card, QWidget *&frame)
{
    auto *outer = new QVBoxLayout(card);
    outer->setContentsMargins(0, 0, 0, 0);
    frame = new CardFrame(card);
    outer->addWidget(frame);
    auto *row = new QHBoxLayout(frame);
    row->setContentsMargins(tokens::space::lg, tokens::space::md, tokens::space::md, tokens::space::md);
    row->setSpacing(tokens::space::md);
    return row;
}

QString dateText(const TeamTexts &texts, const QDateTime &at)
{
    return AppDate::formatFor(at.toLocalTime().date(), isPersian(texts));
}

} // namespace

QString teamActionText(const TeamTexts &t, TeamAction action, const ClinicMember &member)
{
    switch (action) {
    case TeamAction::editRole: return t.teamActionEditRole();
    case TeamAction::toggleProvider:
        return member.isProvider ? t.teamActionRemoveProvider() : t.teamActionMakeProvider();
    case TeamAction::linkProvider: return t.teamActionLinkProvider();
    case TeamAction::freeProvider: return t.teamActionFreeProvider();
    case TeamAction::linkDoctors: return t.teamActionLinkDoctors();
    case TeamAction::permissions: return t.teamActionPermissions();
    case TeamAction::myPermissions: return t.teamActionMyPermissions();
    case TeamAction::resetPassword: return t.teamActionResetPassword();
    case TeamAction::transferOwnership: return t.teamActionTransfer();
    case TeamAction::activate: return t.teamActionActivate();
    case TeamAction::disable: break;
    }
    return t.teamActionDisable();
}

// --- pills ---

TeamPill::TeamPill(Kind kind, QWidget *parent) : QWidget(parent), kind_(kind)
{
    // a long tag shortens on a narrow card and keeps its whole text as tooltip
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

void TeamPill::setBadge(const QString &text, bool highlighted)
{
    text_ = text;
    highlighted_ = highlighted;
    setAccessibleName(text);
    setToolTip(width() < sizeHint().width() ? text_ : QString());
    updateGeometry();
    update();
}

void TeamPill::setTag(const QString &text, QColor RudodazaColors::*ink)
{
    text_ = text;
    ink_ = ink;
    setAccessibleName(text);
    setToolTip(width() < sizeHint().width() ? text_ : QString());
    updateGeometry();
    update();
}

QColor TeamPill::ink() const
{
    const RudodazaColors &c = Theme::mc(this);
    if (kind_ == Kind::badge)
        return highlighted_ ? c.brandOnTint : c.inkSoft;
    return ink_ ? c.*ink_ : c.inkSoft;
}

QSize TeamPill::sizeHint() const
{
    const QFont font = Theme::font(this, Theme::mt(this).label, text_);
    const QFontMetrics metrics(font);
    return QSize(metrics.horizontalAdvance(text_) + 2 * tokens::space::xs,
                 metrics.height() + 2 * tokens::space::micro);
}

QSize TeamPill::minimumSizeHint() const
{
    const QSize hint = sizeHint();
    return QSize(std::min(hint.width(), 4 * hint.height()), hint.height());
}

void TeamPill::resizeEvent(QResizeEvent *)
{
    setToolTip(width() < sizeHint().width() ? text_ : QString());
}

void TeamPill::paintEvent(QPaintEvent *)
{
    const RudodazaColors &c = Theme::mc(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double half = tokens::size::hairline / 2.0;
    const QRectF box = QRectF(rect()).adjusted(half, half, -half, -half);
    if (kind_ == Kind::badge) {
        p.setPen(Qt::NoPen);
        p.setBrush(highlighted_ ? c.brandTint : c.surfaceSunken);
    } else {
        QColor line = ink();
        line.setAlphaF(0.5);
        p.setPen(QPen(line, tokens::size::hairline));
        p.setBrush(Qt::NoBrush);
    }
    p.drawRoundedRect(box, tokens::radius::xs, tokens::radius::xs);
    p.setPen(ink());
    const QFont font = Theme::font(this, Theme::mt(this).label, text_);
    p.setFont(font);
    const QRect inside = rect().adjusted(tokens::space::xs, 0, -tokens::space::xs, 0);
    const bool whole = width() >= sizeHint().width();
    p.drawText(inside, Qt::AlignCenter | Qt::TextSingleLine,
               whole ? text_ : QFontMetrics(font).elidedText(text_, Qt::ElideRight, inside.width()));
}

// --- the member card ---

TeamMemberCard::TeamMemberCard(OnAction onAction, QWidget *parent) : QWidget(parent), onAction_(std::move(onAction))
{
    setObjectName(QStringLiteral("team:member"));
    QWidget *frame = nullptr;
    QHBoxLayout *row = cardRow(this, frame);
    avatar_ = new RudodazaInitialsAvatar(QString(), tokens::size::tile, frame);
    avatar_->setGround(&RudodazaColors::surface);
    avatar_->setPlaceholder(QStringLiteral("?"));
    row->addWidget(avatar_, 0, Qt::AlignTop);

    auto *middle = new QVBoxLayout;
    middle->setSpacing(tokens::space::xxs);
    auto *titleBox = new QWidget(frame);
    auto *titleRow = new WrapLayout(titleBox, tokens::space::xs, tokens::space::xxs);
    title_ = new MemberTitle(QString(), titleBox, &RudodazaText::bodyStrong, &RudodazaColors::ink);
    title_->setObjectName(QStringLiteral("team:memberLabel"));
    title_->setMaxLines(1);
    titleRow->addWidget(title_);
    for (int i = 0; i < 3; ++i) {
        auto *badge = new TeamPill(i < 2 ? TeamPill::Kind::badge : TeamPill::Kind::tag, titleBox);
        titleRow->addWidget(badge);
        badges_ << badge;
    }
    middle->addWidget(titleBox);
    auto *tagsBox = new QWidget(frame);
    tagsLayout_ = new WrapLayout(tagsBox, tokens::space::xs, tokens::space::xxs);
    for (int i = 0; i < 5; ++i) {
        auto *tag = new TeamPill(TeamPill::Kind::tag, tagsBox);
        tagsLayout_->addWidget(tag);
        tags_ << tag;
    }
    middle->addWidget(tagsBox);
    lastSeen_ = styledLabel(frame, QString(), &RudodazaText::meta, &RudodazaColors::inkMuted);
    lastSeen_->setObjectName(QStringLiteral("team:lastSeen"));
    middle->addWidget(lastSeen_);
    row->addLayout(middle, 1);

    auto *trailingBox = new QWidget(frame);
    trailingBox->setFixedSize(tokens::size::control, tokens::size::control);
    trailing_ = new QStackedLayout(trailingBox);
    menu_ = new QToolButton(trailingBox);
    menu_->setObjectName(QStringLiteral("team:menu"));
    menu_->setAutoRaise(true);
    menu_->setCursor(Qt::PointingHandCursor);
    styleIcon(menu_, MaterialIcon{QStringLiteral("more_vert")}, &RudodazaColors::inkSoft, tokens::size::iconMd);
    connect(menu_, &QToolButton::clicked, this, [this] {
        QMenu *menu = openMenu();
        menu->popup(menu_->mapToGlobal(QPoint(0, menu_->height())));
    });
    trailing_->addWidget(menu_);
    auto *shieldBox = new QWidget(trailingBox);
    auto *shieldLayout = new QVBoxLayout(shieldBox);
    shieldLayout->setContentsMargins(0, 0, 0, 0);
    shield_ = new IconView(MaterialIcon{QStringLiteral("shield")}, tokens::size::iconMd, &RudodazaColors::inkMuted,
                           shieldBox);
    shield_->setObjectName(QStringLiteral("team:shield"));
    shieldLayout->addWidget(shield_, 0, Qt::AlignCenter);
    trailing_->addWidget(shieldBox);
    auto *spinBox = new QWidget(trailingBox);
    auto *spinLayout = new QVBoxLayout(spinBox);
    spinLayout->setContentsMargins(0, 0, 0, 0);
    spinner_ = new SpinnerView(tokens::size::spinner, tokens::stroke::spinner, &RudodazaColors::brand, spinBox);
    spinner_->setObjectName(QStringLiteral("team:busy"));
    spinLayout->addWidget(spinner_, 0, Qt::AlignCenter);
    trailing_->addWidget(spinBox);
    row->addWidget(trailingBox, 0, Qt::AlignTop);
}

void TeamMemberCard::render(const ClinicMember &member, const AdminTeamState &state, const TeamViewer &viewer)
{
    member_ = member;
    const auto l10n = TeamTexts::of(this);
    const auto chrome = ChromeTexts::of(this);
    const bool disabled = member.status == MemberStatus::disabled;
    const QString label = state.labelFor(*chrome, member);
    avatar_->setName(label);
    avatar_->setMuted(disabled);
    title_->setText(label);
    title_->setTextStyle(&RudodazaText::bodyStrong, disabled ? &RudodazaColors::inkMuted : &RudodazaColors::ink);
    static_cast<MemberTitle *>(title_)->setStruck(disabled);

    badges_[0]->setBadge(roleLabel(*chrome, member.role), member.isOwner);
    badges_[0]->show();
    badges_[1]->setBadge(l10n->teamOwnerBadge(), true);
    badges_[1]->setVisible(member.isOwner);
    badges_[2]->setTag(l10n->teamYou(), &RudodazaColors::inkSoft);
    badges_[2]->setVisible(viewer.isSelf(member));

    struct Tag {
        QString text;
        QColor RudodazaColors::*ink;
    };
    QList<Tag> tags;
    if (member.isProvider)
        tags << Tag{l10n->teamProviderTag(), &RudodazaColors::brand};
    const QString link = member.providerId.value_or(QString()).trimmed();
    if (!link.isEmpty() && state.providerNames.contains(link))
        tags << Tag{l10n->teamScheduleTag(isolatedText(state.providerNames.value(link))), &RudodazaColors::inkSoft};
    else if (member.status == MemberStatus::active && member.isProvider)
        tags << Tag{l10n->teamNotOnSchedule(), &RudodazaColors::attentionInk};
    if (member.role == UserRole::assistant) {
        if (member.assignedDoctorMemberIds.isEmpty()) {
            tags << Tag{l10n->teamAllProviders(), &RudodazaColors::inkSoft};
        } else {
            QStringList names;
            for (const QString &id : member.assignedDoctorMemberIds) {
                const std::optional<ClinicMember> doctor = state.memberById(id);
                const QString name = withoutBidiControls(doctor ? state.labelFor(*chrome, *doctor) : l10n->teamDoctorGone());
                if (!name.isEmpty())
                    names << kFirstStrong + name + kPopIsolate;
            }
            tags << Tag{l10n->teamAssists(names.join(isPersian(*l10n) ? QStringLiteral("، ") : QStringLiteral(", "))),
                        &RudodazaColors::inkSoft};
            const bool problem = std::any_of(member.assignedDoctorMemberIds.begin(), member.assignedDoctorMemberIds.end(),
                                             [&state](const QString &id) { return doctorLinkProblem(id, state.members).has_value(); });
            if (problem)
                tags << Tag{l10n->teamLinkProblem(), &RudodazaColors::danger};
        }
    }
    if (disabled)
        tags << Tag{l10n->teamDisabled(), &RudodazaColors::danger};
    for (int i = 0; i < tags_.size(); ++i) {
        if (i < tags.size())
            tags_[i]->setTag(tags[i].text, tags[i].ink);
        tags_[i]->setVisible(i < tags.size());
    }
    tags_.first()->parentWidget()->setVisible(!tags.isEmpty());

    if (state.lastSeen.contains(member.userId))
        lastSeen_->setText(l10n->teamLastCheckIn(dateText(*l10n, state.lastSeen.value(member.userId))));
    lastSeen_->setVisible(state.lastSeen.contains(member.userId));

    actions_ = teamActionsFor(member, viewer);
    if (state.busyMembers.contains(member.id)) {
        trailing_->setCurrentIndex(2);
    } else if (actions_.isEmpty()) {
        trailing_->setCurrentIndex(1);
        const QString tip = member.isOwner ? l10n->teamShieldOwner() : l10n->teamShieldOther();
        shield_->setToolTip(tip.toHtmlEscaped());
        shield_->setAccessibleName(tip);
    } else {
        trailing_->setCurrentIndex(0);
        const QString tip = l10n->teamMenuTooltip(isolatedText(label));
        menu_->setToolTip(tip.toHtmlEscaped());
        menu_->setAccessibleName(tip);
    }
}

QMenu *TeamMemberCard::openMenu()
{
    const auto l10n = TeamTexts::of(this);
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("team:memberMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setStyleSheet(QStringLiteral("QMenu::item { min-height: %1px; }").arg(tokens::size::rowHeight));
    const QString id = member_.id;
    for (TeamAction action : std::as_const(actions_)) {
        if (action == TeamAction::activate || action == TeamAction::disable)
            menu->addSeparator();
        const QString text = teamActionText(*l10n, action, member_);
        QAction *entry = nullptr;
        if (action == TeamAction::disable) {
            // the destructive entry reads in the danger colour
            auto *widgetAction = new QWidgetAction(menu);
            auto *button = new TextButton(text, menu);
            button->setMinimumHeight(tokens::size::rowHeight);
            button->setStyleSheet(QStringLiteral("QPushButton { color: %1; text-align: left; }")
                                      .arg(Theme::mc(this).danger.name()));
            widgetAction->setDefaultWidget(button);
            connect(button, &QPushButton::clicked, widgetAction, &QAction::trigger);
            connect(button, &QPushButton::clicked, menu, &QMenu::close);
            widgetAction->setText(text);
            menu->addAction(widgetAction);
            entry = widgetAction;
        } else {
            entry = menu->addAction(text);
        }
        entry->setObjectName(QStringLiteral("team:action:") + QString::number(int(action)));
        connect(entry, &QAction::triggered, this, [this, id, action] {
            if (onAction_)
                onAction_(id, action);
        });
    }
    return menu;
}

QString TeamMemberCard::label() const
{
    return title_->text();
}

namespace {

QStringList shownTexts(const QList<TeamPill *> &pills)
{
    QStringList out;
    for (const TeamPill *pill : pills)
        if (!pill->isHidden())
            out << pill->text();
    return out;
}

} // namespace

QStringList TeamMemberCard::badges() const
{
    return shownTexts(badges_);
}

QStringList TeamMemberCard::tags() const
{
    return shownTexts(tags_);
}

QString TeamMemberCard::lastSeenText() const
{
    return lastSeen_->isHidden() ? QString() : lastSeen_->text();
}

bool TeamMemberCard::struckThrough() const
{
    return static_cast<const MemberTitle *>(title_)->struck();
}

bool TeamMemberCard::busyShown() const
{
    return trailing_->currentIndex() == 2;
}

bool TeamMemberCard::shieldShown() const
{
    return trailing_->currentIndex() == 1;
}

QString TeamMemberCard::shieldTooltip() const
{
    return shield_->accessibleName();
}

// --- the invitation card ---

TeamInviteCard::TeamInviteCard(std::function<void(const QString &)> onRevoke, PhoneText isolatedPhone,
                               QWidget *parent)
    : QWidget(parent), onRevoke_(std::move(onRevoke)), isolatedPhone_(std::move(isolatedPhone))
{
    setObjectName(QStringLiteral("team:invite"));
    QWidget *frame = nullptr;
    QHBoxLayout *row = cardRow(this, frame);
    auto *hourglass = new IconView(MaterialIcon{QStringLiteral("hourglass_top")}, tokens::size::iconMd,
                                   &RudodazaColors::attentionInk, frame);
    auto *avatar = new QWidget(frame);
    avatar->setObjectName(QStringLiteral("team:inviteAvatar"));
    avatar->setFixedSize(tokens::size::tile, tokens::size::tile);
    auto *avatarLayout = new QVBoxLayout(avatar);
    avatarLayout->setContentsMargins(0, 0, 0, 0);
    hourglass->setParent(avatar);
    avatarLayout->addWidget(hourglass, 0, Qt::AlignCenter);
    Theme::follow(avatar, [avatar] {
        avatar->setStyleSheet(QStringLiteral("#team\\:inviteAvatar { background: %1; border-radius: %2px; }")
                                  .arg(Theme::mc(avatar).attentionBg.name(QColor::HexArgb))
                                  .arg(tokens::size::tile / 2));
    });
    row->addWidget(avatar, 0, Qt::AlignTop);
    auto *middle = new QVBoxLayout;
    middle->setSpacing(tokens::space::xxs);
    title_ = new DirectedText(QString(), frame, &RudodazaText::bodyStrong, &RudodazaColors::ink);
    title_->setObjectName(QStringLiteral("team:inviteLabel"));
    middle->addWidget(title_);
    subtitle_ = styledLabel(frame, QString(), &RudodazaText::meta, &RudodazaColors::inkSoft);
    subtitle_->setObjectName(QStringLiteral("team:inviteLine"));
    middle->addWidget(subtitle_);
    row->addLayout(middle, 1);
    auto *trailingBox = new QWidget(frame);
    trailing_ = new QStackedLayout(trailingBox);
    auto *revoke = new TextButton(QString(), trailingBox);
    revoke->setObjectName(QStringLiteral("team:revoke"));
    revoke_ = revoke;
    connect(revoke, &QPushButton::clicked, this, [this] {
        if (onRevoke_)
            onRevoke_(invitation_.id);
    });
    trailing_->addWidget(revoke);
    auto *spinBox = new QWidget(trailingBox);
    auto *spinLayout = new QVBoxLayout(spinBox);
    spinLayout->setContentsMargins(0, 0, 0, 0);
    spinner_ = new SpinnerView(tokens::size::spinner, tokens::stroke::spinner, &RudodazaColors::brand, spinBox);
    spinLayout->addWidget(spinner_, 0, Qt::AlignCenter);
    trailing_->addWidget(spinBox);
    trailing_->addWidget(new QWidget(trailingBox));
    row->addWidget(trailingBox, 0, Qt::AlignVCenter);
}

void TeamInviteCard::render(const PendingInvitation &invitation, const AdminTeamState &state, bool mayRevoke,
                            const QDateTime &now)
{
    invitation_ = invitation;
    const auto l10n = TeamTexts::of(this);
    const auto chrome = ChromeTexts::of(this);
    title_->setText(inviteLabel(*chrome, invitation));
    QStringList parts{roleLabel(*chrome, invitation.role)};
    const QString phone = invitation.contactPhone.value_or(QString()).trimmed();
    if (!phone.isEmpty())
        parts << (isolatedPhone_ ? isolatedPhone_(phone) : QChar(0x2066) + phone + QChar(0x2069));
    expired_ = inviteExpired(invitation, now);
    if (invitation.expiresAt)
        parts << (expired_ ? l10n->teamInviteExpired(dateText(*l10n, *invitation.expiresAt))
                           : l10n->teamInviteExpires(dateText(*l10n, *invitation.expiresAt)));
    subtitle_->setText(joinParts(parts, isPersian(*l10n)));
    Theme::styleText(subtitle_, &RudodazaText::meta, expired_ ? &RudodazaColors::danger : &RudodazaColors::inkSoft);
    static_cast<QPushButton *>(revoke_)->setText(l10n->teamRevoke());
    if (state.busyInvites.contains(invitation.id))
        trailing_->setCurrentIndex(1);
    else
        trailing_->setCurrentIndex(mayRevoke ? 0 : 2);
}

QString TeamInviteCard::title() const
{
    return title_->text();
}

QString TeamInviteCard::subtitle() const
{
    return subtitle_->text();
}

bool TeamInviteCard::busyShown() const
{
    return trailing_->currentIndex() == 1;
}

} // namespace orvik
