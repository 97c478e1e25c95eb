#include "presentation/shared/chrome/navigation_shell.h"

#include "core/async/fire_and_forget.h"
#include "core/errors/app_exception.h"
#include "data/local/session/clinic_session.h"
#include "domain/access/access.h"
#include "l10n/app_localizations.h"
#include "presentation/features/auth/bloc/auth_bloc.h"
#include "presentation/features/palette/command_palette.h"
#include "presentation/router/app_router.h"
#include "presentation/shared/actions/profile_tile_strip.h"
#include "presentation/shared/actions/quick_actions.h"
#include "presentation/shared/app_scope.h"
#include "presentation/shared/chrome/account_menu.h"
#include "presentation/shared/chrome/brand_mark.h"
#include "presentation/shared/chrome/device_request_banner.h"
#include "presentation/shared/chrome/palette_shortcut.h"
#include "presentation/shared/chrome/shell_rules.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/theme/theme.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvik {

namespace {

constexpr int kNavIcon = 16;
constexpr int kTabIcon = 20;
constexpr int kBookSide = 52;
constexpr int kBookRaise = 26;
constexpr int kBookRing = 4;

AppRouter *shellRouter(const QWidget *context)
{
    try {
        return &AppScope::of(context).router();
    } catch (const std::exception &) {
        return nullptr;
    }
}

QString shellDisplayName(const QWidget *context)
{
    try {
        const auto *user = AppScope::of(context).authBloc().stateAs<AuthAuthenticated>();
        return user && user->user.displayName ? *user->user.displayName : QString();
    } catch (const std::exception &) {
        return QString();
    }
}

std::shared_ptr<const AppLocalizations> shellTexts(const QWidget *context)
{
    return AppLocalizations::of(context);
}

bool shellPersian(const QWidget *context)
{
    return context->locale().language() == QLocale::Persian;
}

// One destination of the rail.
class ShellNavItem : public QAbstractButton {
public:
    ShellNavItem(const RudodazaNavDestination &destination, const QString &label, bool selected, QWidget *parent)
        : QAbstractButton(parent), icon_(catalogueGlyph(destination.icon)), selected_(selected),
          ai_(destination.route == QLatin1String("/ai"))
    {
        setText(label);
        setObjectName(QStringLiteral("railItem:") + destination.route);
        setCursor(selected ? Qt::ArrowCursor : Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        setCheckable(false);
    }
    bool selected() const { return selected_; }
    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(textFont());
        return QSize(10 + kNavIcon + 11 + qCeil(metrics.horizontalAdvance(text())) + 10,
                     qMax(kNavIcon, qCeil(metrics.height())) + 18);
    }
    QSize minimumSizeHint() const override { return QSize(10 + kNavIcon + 10, sizeHint().height()); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const RudodazaColors &colours = Theme::mc(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor ground = Qt::transparent;
        if (selected_)
            ground = colours.onRail;
        else if (isDown() || underMouse())
            ground = colours.railHover;
        const bool focused = hasFocus();
        painter.setPen(Qt::NoPen);
        painter.setBrush(ground);
        // with the focus mark the fill stands 3 px in, so that the mark shows around a selected item too
        painter.drawRoundedRect(QRectF(rect()).adjusted(focused ? 3 : 0, focused ? 3 : 0, focused ? -3 : 0,
                                                        focused ? -3 : 0),
                                focused ? 7 : 10, focused ? 7 : 10);
        if (focused) {
            // the design system's focus mark: 2 px in the strongest ink of its ground
            painter.setPen(QPen(colours.onRail, 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
        }
        const QColor ink = selected_ ? colours.railBg : (ai_ ? colours.brandBright : colours.onRailSoft);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const QRectF iconBox(rtl ? width() - 10 - kNavIcon : 10, (height() - kNavIcon) / 2.0, kNavIcon, kNavIcon);
        painter.setPen(ink);
        painter.setFont(icon_.font(kNavIcon));
        painter.drawText(iconBox, Qt::AlignCenter, icon_.glyph());
        const QFont font = textFont();
        painter.setFont(font);
        const int textWidth = width() - 10 - kNavIcon - 11 - 10;
        const QRectF textBox(rtl ? 10 : 10 + kNavIcon + 11, 0, textWidth, height());
        painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeading,
                         QFontMetricsF(font).elidedText(text(), Qt::ElideRight, textWidth));
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // the selected entry does nothing when tapped
        if (selected_) {
            setDown(false);
            return;
        }
        QAbstractButton::mouseReleaseEvent(event);
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        // Enter and Return open the entry as Space does (the selected one does nothing)
        if (!event->isAutoRepeat() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            && event->modifiers() == Qt::NoModifier) {
            if (!selected_)
                click();
            event->accept();
            return;
        }
        if (selected_ && event->key() == Qt::Key_Space) {
            event->accept();
            return;
        }
        QAbstractButton::keyPressEvent(event);
    }
    void keyReleaseEvent(QKeyEvent *event) override
    {
        if (selected_ && event->key() == Qt::Key_Space) {
            event->accept();
            return;
        }
        QAbstractButton::keyReleaseEvent(event);
    }
    void focusInEvent(QFocusEvent *event) override
    {
        QAbstractButton::focusInEvent(event);
        update();
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        QAbstractButton::focusOutEvent(event);
        update();
    }

private:
    QFont textFont() const
    {
        return Theme::font(this, selected_ ? Theme::mt(this).labelStrong : Theme::mt(this).label, text());
    }
    MaterialIcon icon_;
    bool selected_;
    bool ai_;
};

// The rail's bell: the bell glyph and, above 0, the count in danger.
class ShellRailBell : public QWidget {
public:
    explicit ShellRailBell(QWidget *parent = nullptr) : QWidget(parent) { }
    void setCount(int count)
    {
        count_ = count;
        updateGeometry();
        update();
    }
    QSize sizeHint() const override
    {
        const QString text = badgeText();
        const int textWidth = count_ > 0 ? 4 + qCeil(QFontMetricsF(font()).horizontalAdvance(text)) : 0;
        return QSize(8 + 14 + textWidth + 8, 14 + 12 + 2);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const RudodazaColors &colours = Theme::mc(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const MaterialIcon bell{QStringLiteral("notifications"), AppFonts::IconStyle::outlined};
        const QRectF iconBox(rtl ? width() - 8 - 14 : 8, (height() - 14) / 2.0, 14, 14);
        painter.setPen(count_ < 1 ? colours.onRailMuted : colours.danger);
        painter.setFont(bell.font(14));
        painter.drawText(iconBox, Qt::AlignCenter, bell.glyph());
        if (count_ > 0) {
            painter.setPen(colours.danger);
            painter.setFont(Theme::font(this, Theme::mt(this).meta, badgeText()));
            const QRectF textBox(rtl ? 8 : 8 + 14 + 4, 0, width() - 8 - 14 - 4 - 8, height());
            painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeading, badgeText());
        }
    }

private:
    QString badgeText() const { return bellBadgeText(shellPersian(this), count_); }
    int count_ = 0;
};

// One tab of the bar: icon over label, brand when selected.
class ShellTab : public QAbstractButton {
public:
    ShellTab(int slot, const QString &label, bool selected, QWidget *parent)
        : QAbstractButton(parent), icon_(catalogueGlyph(tabSlotIcon(slot))), selected_(selected)
    {
        setText(label);
        setObjectName(QStringLiteral("tab:") + QString::number(slot));
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(label);
        setMinimumHeight(44);
    }
    bool selected() const { return selected_; }
    QSize sizeHint() const override { return QSize(64, 52); }
    QSize minimumSizeHint() const override { return QSize(40, 44); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const RudodazaColors &colours = Theme::mc(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (isDown()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(colours.surfaceSunken);
            painter.drawRoundedRect(QRectF(rect()), 10, 10);
        }
        const QColor ink = selected_ ? colours.brand : colours.inkFaint;
        TextStyle style = Theme::mt(this).tab;
        style.weight = selected_ ? 700 : 600;
        const QFont font = Theme::font(this, style, text());
        const QFontMetricsF metrics(font);
        const double total = kTabIcon + 4 + metrics.height();
        const double top = height() - total - 4;
        painter.setPen(ink);
        painter.setFont(icon_.font(kTabIcon));
        painter.drawText(QRectF(0, top, width(), kTabIcon), Qt::AlignCenter, icon_.glyph());
        painter.setFont(font);
        painter.drawText(QRectF(0, top + kTabIcon + 4, width(), metrics.height()), Qt::AlignCenter,
                         metrics.elidedText(text(), Qt::ElideRight, width()));
    }

private:
    MaterialIcon icon_;
    bool selected_;
};

} // namespace

// --- the rail ---

RudodazaNavRail::RudodazaNavRail(Args args, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("navRail"));
    setFixedWidth(kWidth);
    const auto l10n = shellTexts(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 14, 16);
    column->setSpacing(0);

    auto *brand = new QHBoxLayout;
    brand->setSpacing(10);
    brand->addWidget(new RudodazaBrandMark(this, 30, true), 0, Qt::AlignTop);
    auto *clinic = new DirectedText(args.clinicName, this, &RudodazaText::caption, &RudodazaColors::onRailMuted);
    clinic->setObjectName(QStringLiteral("railClinicName"));
    clinic->setMaxLines(2);
    brand->addWidget(clinic, 1, Qt::AlignVCenter);
    column->addLayout(brand);
    column->addSpacing(20);

    for (int i = 0; i < args.destinations.size(); ++i) {
        const RudodazaNavDestination &destination = args.destinations.at(i);
        if (destination.route == QLatin1String("/ai")) {
            column->addSpacing(14);
            auto *line = Theme::hairline(this, &RudodazaColors::railLine);
            line->setObjectName(QStringLiteral("railAiLine"));
            line->setFixedHeight(1);
            column->addWidget(line);
            column->addSpacing(14);
        } else if (i > 0) {
            column->addSpacing(2);
        }
        auto *item = new ShellNavItem(destination, ((*l10n).*destination.label)(), i == args.selectedIndex, this);
        const QString route = destination.route;
        connect(item, &QAbstractButton::clicked, this, [onNavigate = args.onNavigate, route] {
            if (onNavigate)
                onNavigate(route);
        });
        items_.append(item);
        column->addWidget(item);
    }
    column->addStretch(1);

    auto *status = new QHBoxLayout;
    status->setSpacing(6);
    pill_ = new ShellSyncPill(this);
    status->addWidget(pill_, 1);
    if (args.onAlerts) {
        auto *face = new ShellRailBell;
        bell_ = new AlertBellSemantics(0, args.onAlerts, face, this);
        status->addWidget(bell_);
        alerts_ = std::make_unique<AlertCountWatch>([this, face](int count) {
            face->setCount(count);
            bell_->setCount(count);
            const auto texts = shellTexts(this);
            bell_->setToolTip(railBellTooltip(*texts, count));
        });
    } else {
        status->addStretch();
    }
    column->addLayout(status);
    column->addSpacing(12);

    auto *chip = new QHBoxLayout;
    chip->setContentsMargins(4, 0, 4, 0);
    chip->setSpacing(10);
    auto *avatar = new RudodazaInitialsAvatar(args.userName, 32, this);
    avatar->setGround(&RudodazaColors::railBg);
    chip->addWidget(avatar);
    auto *names = new QVBoxLayout;
    names->setSpacing(0);
    auto *user = new DirectedText(args.userName, this, &RudodazaText::meta, &RudodazaColors::onRail);
    user->setObjectName(QStringLiteral("railUserName"));
    user->setMaxLines(1);
    // cut with an ellipsis when the rail is too narrow for it (a large text size): the whole name on hover
    user->setToolTip(args.userName);
    auto *role = new DirectedText(args.roleLabel, this, &RudodazaText::caption, &RudodazaColors::onRailMuted);
    role->setObjectName(QStringLiteral("railRoleLabel"));
    role->setMaxLines(1);
    role->setToolTip(args.roleLabel);
    names->addWidget(user);
    names->addWidget(role);
    chip->addLayout(names, 1);
    AccountMenuButton::Args account;
    account.onSettings = args.onSettings;
    account.onLogOut = args.onLogOut;
    account.icon = MaterialIcon{QStringLiteral("settings"), AppFonts::IconStyle::outlined};
    account.iconSize = 16;
    account.iconInk = &RudodazaColors::onRailMuted;
    account.tooltip = l10n->accountMenuSettings();
    account_ = new AccountMenuButton(std::move(account), this);
    account_->setFixedWidth(30);
    chip->addWidget(account_);
    column->addLayout(chip);
}

void RudodazaNavRail::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::mc(this).railBg);
}

// --- the Book tab ---

ShellBookTab::ShellBookTab(QWidget *parent) : QAbstractButton(parent)
{
    installShellAccessibility();
    setObjectName(QStringLiteral("bookTab"));
    setCursor(Qt::PointingHandCursor);
    refresh();
}

void ShellBookTab::refresh()
{
    const std::optional<BookRefusal> refusal = BookGate::refusal();
    allowed_ = !refusal.has_value();
    const auto l10n = shellTexts(this);
    hint_ = refusal && l10n ? BookGate::message(*l10n, *refusal) : QString();
    setText(l10n ? l10n->shellTabBook() : QString());
    update();
}

QString ShellBookTab::accessibleLabel() const
{
    return text();
}

QString ShellBookTab::accessibleHint() const
{
    return hint_;
}

QSize ShellBookTab::sizeHint() const
{
    const QFontMetricsF metrics(Theme::font(this, Theme::mt(this).tab, text()));
    return QSize(qMax(kBookSide + 2 * kBookRing, 72), kBookSide + 2 * kBookRing + 4 + qCeil(metrics.height()));
}

void ShellBookTab::paintEvent(QPaintEvent *)
{
    const RudodazaColors &colours = Theme::mc(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = kBookSide + 2 * kBookRing;
    const QRectF ring((width() - side) / 2.0, 0, side, side);
    if (allowed_) {
        // the brand shadow of its elevation
        QColor shadow = colours.brand;
        for (int i = 4; i >= 1; --i) {
            shadow.setAlphaF(0.06);
            painter.setPen(Qt::NoPen);
            painter.setBrush(shadow);
            painter.drawEllipse(ring.adjusted(-i, -i + 3, i, i + 3));
        }
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(colours.canvas);
    painter.drawEllipse(ring);
    const QRectF circle = ring.adjusted(kBookRing, kBookRing, -kBookRing, -kBookRing);
    painter.setBrush(allowed_ ? colours.brand : colours.surfaceSunken);
    painter.drawEllipse(circle);
    const MaterialIcon plus{QStringLiteral("add")};
    painter.setPen(allowed_ ? colours.onBrand : colours.inkFaint);
    painter.setFont(plus.font(24));
    painter.drawText(circle, Qt::AlignCenter, plus.glyph());
    TextStyle style = Theme::mt(this).tab;
    style.weight = 700;
    QFont font = Theme::font(this, style, text());
    const QFontMetricsF metrics(font);
    const double natural = metrics.horizontalAdvance(text());
    if (natural > width())
        font.setPointSizeF(font.pointSizeF() * width() / natural);
    painter.setFont(font);
    painter.setPen(allowed_ ? colours.brand : colours.inkFaint);
    painter.drawText(QRectF(0, side + 4, width(), height() - side - 4), Qt::AlignHCenter | Qt::AlignTop, text());
}

// --- the tab bar ---

RudodazaTabBar::RudodazaTabBar(Args args, QWidget *parent) : QWidget(parent), args_(std::move(args))
{
    setObjectName(QStringLiteral("tabBar"));
    setFixedHeight(kHeight);
    setAccessibleName(QStringLiteral("tabs"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 8, 10, 0);
    row->setSpacing(0);
    rebuild();
    access_ = Access::revision().listen([this](int) { rebuild(); });
}

RudodazaTabBar::~RudodazaTabBar()
{
    delete book_.data();
}

QAbstractButton *RudodazaTabBar::tab(int slot) const
{
    for (QAbstractButton *tab : tabs_)
        if (tab->objectName() == QStringLiteral("tab:") + QString::number(slot))
            return tab;
    return nullptr;
}

void RudodazaTabBar::rebuild()
{
    auto *row = static_cast<QHBoxLayout *>(layout());
    while (QLayoutItem *item = row->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    tabs_.clear();
    bookPlace_ = nullptr;
    const auto l10n = shellTexts(this);
    shown_ = rudodazaTabBarOrder(rudodazaTabSlots(), rudodazaTabShowsBook());
    for (const int slot : shown_) {
        if (slot == kTabSlotBook) {
            bookPlace_ = new QWidget(this);
            bookPlace_->setObjectName(QStringLiteral("bookPlace"));
            row->addWidget(bookPlace_, 1);
            continue;
        }
        auto *tab = new ShellTab(slot, tabSlotLabel(*l10n, slot), slot == args_.selectedSlot, this);
        connect(tab, &QAbstractButton::clicked, this, [onSelect = args_.onSelect, slot] {
            if (onSelect)
                onSelect(slot);
        });
        tabs_.append(tab);
        row->addWidget(tab, 1, Qt::AlignBottom);
    }
    if (bookPlace_ && !book_) {
        QWidget *frame = args_.frame ? args_.frame : parentWidget();
        book_ = new ShellBookTab(frame ? frame : this);
        connect(book_, &QAbstractButton::clicked, this, [onBook = args_.onBook] {
            if (onBook)
                onBook();
        });
        if (frame)
            frame->installEventFilter(this);
    } else if (!bookPlace_ && book_) {
        delete book_.data();
    }
    if (book_)
        book_->refresh();
    placeBook();
}

void RudodazaTabBar::placeBook()
{
    if (!book_ || !bookPlace_)
        return;
    layout()->activate();
    const QSize size = book_->sizeHint();
    const QPoint centre = bookPlace_->mapTo(window(), bookPlace_->rect().center());
    const QPoint inFrame = book_->parentWidget()->mapFrom(window(), centre);
    const QPoint barTop = book_->parentWidget()->mapFrom(window(), mapTo(window(), QPoint(0, 0)));
    // the circle's top stands 26 px above the bar's top edge
    book_->setGeometry(QRect(QPoint(inFrame.x() - size.width() / 2, barTop.y() - kBookRaise), size));
    book_->setVisible(isVisible());
    book_->raise();
}

void RudodazaTabBar::paintEvent(QPaintEvent *)
{
    const RudodazaColors &colours = Theme::mc(this);
    QPainter painter(this);
    painter.fillRect(rect(), colours.canvas);
    painter.fillRect(QRect(0, 0, width(), 1), colours.border);
}

void RudodazaTabBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeBook();
}

void RudodazaTabBar::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    placeBook();
}

void RudodazaTabBar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    placeBook();
}

void RudodazaTabBar::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (book_)
        book_->hide();
}

bool RudodazaTabBar::eventFilter(QObject *watched, QEvent *event)
{
    if (book_ && watched == book_->parentWidget()
        && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        placeBook();
    return QWidget::eventFilter(watched, event);
}

// --- the top bar ---

RudodazaTopBar::RudodazaTopBar(Args args, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("topBar"));
    setFixedHeight(kHeight);
    const auto l10n = shellTexts(this);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(0);
    row->addWidget(new RudodazaBrandMark(this));
    row->addSpacing(10);
    auto *title = new DirectedText(args.title, this, &RudodazaText::caption, &RudodazaColors::inkMuted);
    title->setObjectName(QStringLiteral("topBarTitle"));
    title->setMaxLines(1);
    row->addWidget(title, 1, Qt::AlignVCenter);
    sync_ = new ShellSyncButton(this);
    row->addWidget(sync_);
    auto *search = new ShellRoundButton(MaterialIcon{QStringLiteral("search")}, this);
    search->setObjectName(QStringLiteral("searchButton"));
    search->setToolTip(l10n->shellSearch());
    search->setAccessibleName(l10n->shellSearch());
    connect(search, &QAbstractButton::clicked, this, [onSearch = args.onSearch] {
        if (onSearch)
            onSearch();
    });
    row->addWidget(search);
    if (args.onAlerts) {
        row->addSpacing(10);
        bellButton_ = new ShellRoundButton(MaterialIcon{QStringLiteral("notifications"), AppFonts::IconStyle::outlined});
        bellButton_->setCount(args.alertCount);
        bell_ = new AlertBellSemantics(args.alertCount, args.onAlerts, bellButton_, this);
        bell_->setToolTip(l10n->shellAlerts());
        row->addWidget(bell_);
    }
    row->addSpacing(10);
    AccountMenuButton::Args account;
    account.onSettings = args.onSettings;
    account.onLogOut = args.onLogOut;
    auto *face = new ShellRoundButton(MaterialIcon{QStringLiteral("account_circle"), AppFonts::IconStyle::outlined});
    account.face = face;
    account_ = new AccountMenuButton(std::move(account), this);
    row->addWidget(account_);
}

// --- the frame ---

RudodazaScaffold::RudodazaScaffold(Args args, QWidget *parent) : QWidget(parent), args_(std::move(args))
{
    setObjectName(QStringLiteral("rudodazaScaffold"));
    setFocusPolicy(Qt::StrongFocus);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    bindPaletteShortcut(this);
    access_ = Access::revision().listen([this](int) { rebuild(); });
}

RudodazaScaffold::~RudodazaScaffold()
{
    access_.cancel();
}

bool RudodazaScaffold::isWide(const QWidget *context)
{
    return shellIsWide(context->window()->width());
}

QString shellLocation(const QWidget *context)
{
    if (AppRouter *router = shellRouter(context); router && !router->location().isEmpty())
        return router->location();
    return QStringLiteral("/home");
}

void shellNavigate(QWidget *context, const QString &route)
{
    if (AppRouter *router = shellRouter(context))
        fireAndForget(router->go(route), QStringLiteral("Shell"), QStringLiteral("go to ") + route);
}

void shellOpen(QWidget *context, const QString &route)
{
    if (AppRouter *router = shellRouter(context))
        fireAndForget(router->push(route), QStringLiteral("Shell"), QStringLiteral("open ") + route);
}

RudodazaNavRail::Args shellRailArgs(QWidget *context, const QString &location)
{
    const auto l10n = shellTexts(context);
    const ClinicSession &session = ClinicSession::instance();
    RudodazaNavRail::Args rail;
    rail.destinations = railFor();
    rail.selectedIndex = rudodazaRailSelectedIndex(rail.destinations, location);
    rail.onNavigate = [context](const QString &route) { shellNavigate(context, route); };
    rail.clinicName = session.clinicName;
    rail.userName = shellUserName(*l10n, shellDisplayName(context), session.clinicName);
    rail.roleLabel = roleLabel(*l10n, session.role);
    if (Access::canSee(QStringLiteral("alerts")))
        rail.onAlerts = [context] { shellOpen(context, QStringLiteral("/alerts")); };
    rail.onSettings = [context] { shellOpen(context, QStringLiteral("/admin/clinic")); };
    return rail;
}

QString RudodazaScaffold::currentLocation() const
{
    return args_.location.isEmpty() ? shellLocation(this) : args_.location;
}

void RudodazaScaffold::navigate(const QString &route)
{
    shellNavigate(this, route);
}

void RudodazaScaffold::open(const QString &route)
{
    shellOpen(this, route);
}

void RudodazaScaffold::book()
{
    BookGate::guard(this, args_.onBook ? args_.onBook : [this] { open(QStringLiteral("/schedule/new")); });
}

QString RudodazaScaffold::title() const
{
    if (args_.titleFor) {
        if (const auto l10n = shellTexts(this))
            return args_.titleFor(*l10n);
    }
    return args_.title;
}

QWidget *RudodazaScaffold::bannered(QWidget *parent)
{
    auto *holder = new QWidget(parent);
    holder->setObjectName(QStringLiteral("shellBody"));
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new DeviceRequestBanner(holder));
    if (args_.body) {
        args_.body->setParent(holder);
        column->addWidget(args_.body, 1);
        args_.body->show();
    }
    return holder;
}

QWidget *RudodazaScaffold::buildWide()
{
    auto *frame = new QWidget(this);
    auto *row = new QHBoxLayout(frame);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    RudodazaNavRail::Args rail = shellRailArgs(this, currentLocation());
    rail_ = new RudodazaNavRail(std::move(rail), frame);
    row->addWidget(rail_);

    auto *content = new QWidget(frame);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *header = new QWidget(content);
    header->setObjectName(QStringLiteral("pageHeader"));
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(30, 16, 30, 16 + 1);
    headerRow->setSpacing(0);
    auto *title = styledLabel(header, this->title(), &RudodazaText::title, &RudodazaColors::ink, false);
    title->setObjectName(QStringLiteral("pageHeaderTitle"));
    title->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    headerRow->addWidget(title, 1);
    if (!args_.actions.isEmpty())
        headerRow->addSpacing(12);
    for (QWidget *action : args_.actions) {
        action->setParent(header);
        headerRow->addWidget(action);
        action->show();
    }
    column->addWidget(header);
    // the header's 1 px line in the divider of the theme in force when it paints
    auto *line = Theme::hairline(content, &RudodazaColors::divider);
    line->setObjectName(QStringLiteral("pageHeaderLine"));
    column->addWidget(line);
    column->addWidget(bannered(content), 1);
    row->addWidget(content, 1);
    return frame;
}

QWidget *RudodazaScaffold::buildNarrow()
{
    const auto l10n = shellTexts(this);
    auto *frame = new QWidget(this);
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    appBar_ = new QWidget(frame);
    appBar_->setObjectName(QStringLiteral("shellAppBar"));
    appBar_->setFixedHeight(56);
    auto *bar = new QHBoxLayout(appBar_);
    bar->setContentsMargins(16, 0, 8, 0);
    bar->setSpacing(4);
    if (!args_.compactTitle.isEmpty()) {
        auto *title = new ScaleDownLabel(args_.compactTitle, appBar_, &RudodazaText::heading, &RudodazaColors::ink);
        title->setObjectName(QStringLiteral("appBarTitle"));
        bar->addWidget(title, 1);
    } else {
        auto *title = styledLabel(appBar_, this->title(), &RudodazaText::heading, &RudodazaColors::ink, false);
        title->setObjectName(QStringLiteral("appBarTitle"));
        title->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
        title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        bar->addWidget(title, 1);
    }
    for (QWidget *action : args_.actions) {
        action->setParent(appBar_);
        bar->addWidget(action);
        action->show();
    }
    if (Access::canSee(QStringLiteral("alerts"))) {
        auto *icon = new ShellRoundButton(MaterialIcon{QStringLiteral("notifications"), AppFonts::IconStyle::outlined});
        icon->setObjectName(QStringLiteral("appBarBellButton"));
        icon->setCount(0);
        auto *bell = new AlertBellSemantics(0, [this] { open(QStringLiteral("/alerts")); }, icon, appBar_);
        bell->setToolTip(l10n->shellAlerts());
        bar->addWidget(bell);
        alerts_ = std::make_unique<AlertCountWatch>([icon, bell](int count) {
            icon->setCount(count);
            bell->setCount(count);
        });
    }
    auto *search = new QToolButton(appBar_);
    search->setObjectName(QStringLiteral("searchButton"));
    search->setAutoRaise(true);
    search->setIconSize(QSize(22, 22));
    Theme::follow(search, [search] { search->setIcon(MaterialIcon{QStringLiteral("search")}.icon(Theme::mc(search).inkSoft, 22)); });
    search->setToolTip(l10n->shellSearch());
    search->setAccessibleName(l10n->shellSearch());
    connect(search, &QToolButton::clicked, this, [this] {
        fireAndForget(showCommandPalette(this), QStringLiteral("Shell"), QStringLiteral("command palette"));
    });
    bar->addWidget(search);
    AccountMenuButton::Args account;
    account.onSettings = [this] { open(QStringLiteral("/admin/clinic")); };
    bar->addWidget(new AccountMenuButton(std::move(account), appBar_));
    column->addWidget(appBar_);
    column->addWidget(bannered(frame), 1);

    RudodazaTabBar::Args tabs;
    tabs.selectedSlot = rudodazaTabSelectedIndex(currentLocation());
    tabs.onSelect = [this](int slot) {
        const QString route = tabSlotRoute(slot);
        if (!route.isEmpty())
            navigate(route);
    };
    tabs.onBook = [this] { book(); };
    tabs.frame = this;
    tabBar_ = new RudodazaTabBar(std::move(tabs), frame);
    column->addWidget(tabBar_);
    return frame;
}

void RudodazaScaffold::rebuild()
{
    wide_ = isWide(this);
    built_ = true;
    // the body and the actions outlive the chrome around them
    if (args_.body)
        args_.body->setParent(this);
    for (QWidget *action : args_.actions)
        action->setParent(this);
    alerts_.reset();
    rail_ = nullptr;
    tabBar_ = nullptr;
    appBar_ = nullptr;
    delete content_;
    content_ = wide_ ? buildWide() : buildNarrow();
    layout()->addWidget(content_);
    content_->show();
    if (args_.floatingAction) {
        args_.floatingAction->setParent(this);
        args_.floatingAction->show();
    }
    placeFloatingAction();
}

void RudodazaScaffold::placeFloatingAction()
{
    if (!args_.floatingAction)
        return;
    const QSize size = args_.floatingAction->sizeHint();
    const int bottom = height() - 16 - (tabBar_ ? RudodazaTabBar::kHeight : 0);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int x = rtl ? 16 : width() - 16 - size.width();
    args_.floatingAction->setGeometry(QRect(QPoint(x, bottom - size.height()), size));
    args_.floatingAction->raise();
}

void RudodazaScaffold::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!built_ || isWide(this) != wide_)
        rebuild();
    placeFloatingAction();
}

void RudodazaScaffold::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!built_ || isWide(this) != wide_)
        rebuild();
    // the palette's shortcut works at once
    const QWidget *focused = QApplication::focusWidget();
    if (!focused || !isAncestorOf(focused))
        setFocus(Qt::OtherFocusReason);
}

void RudodazaScaffold::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (built_ && (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange))
        rebuild();
}

} // namespace orvik
