#include "presentation/features/admin/admin_shell_page.h"

#include "core/async/fire_and_forget.h"
#include "core/theme/theme_tokens.h"
#include "l10n/areas/settings_texts.h"
#include "presentation/router/app_router.h"
#include "presentation/router/leave_guard.h"
#include "presentation/shared/app_scope.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/state_controls.h"
#include "presentation/shared/theme/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvik {

void AdminBarHolder::setBar(QWidget *bar)
{
    if (bar_ == bar)
        return;
    bar_ = bar;
    emit changed();
}

AdminBottomBarSlot::AdminBottomBarSlot(AdminBarHolder *holder, QWidget *parent) : QWidget(parent), holder_(holder)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

AdminBarHolder *AdminBottomBarSlot::maybeOf(const QWidget *place)
{
    for (const QWidget *w = place; w; w = w->parentWidget())
        if (const auto *slot = dynamic_cast<const AdminBottomBarSlot *>(w))
            return slot->holder();
    return nullptr;
}

QString AdminShellPage::titleFor(AdminTab tab, QWidget *context)
{
    const auto l10n = SettingsTexts::of(context);
    return tab == AdminTab::team ? l10n->adminTabTeam() : l10n->adminTabSettings();
}

AdminTab AdminShellPage::tabOf(const QString &argument)
{
    return argument == QStringLiteral("clinic") ? AdminTab::clinic : AdminTab::team;
}

AdminShellPage::AdminShellPage(AdminTab tab, BodyFactory body, QWidget *parent) : QWidget(parent), tab_(tab)
{
    setObjectName(QStringLiteral("AdminShellPage"));
    holder_ = new AdminBarHolder(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("admin:header"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(tokens::space::xs, tokens::space::xs, tokens::space::lg, tokens::space::xs);
    row->setSpacing(tokens::space::xs);
    auto *back = new AsyncIconButton(
        MaterialIcon{QStringLiteral("arrow_back"), AppFonts::IconStyle::regular, true},
        [this]() -> QCoro::Task<> { co_await goBack(); }, SettingsTexts::of(parent ? parent : this)->adminBack(),
        header);
    back->setObjectName(QStringLiteral("admin:back"));
    row->addWidget(back);
    title_ = new QLabel(titleFor(tab, parent ? parent : this), header);
    title_->setObjectName(QStringLiteral("admin:title"));
    title_->setTextFormat(Qt::PlainText);
    Theme::styleText(title_, &RudodazaText::title, &RudodazaColors::ink);
    row->addWidget(title_, 1);
    column->addWidget(header);

    auto *slot = new AdminBottomBarSlot(holder_, this);
    body_ = body(tab, slot);
    slot->layout()->addWidget(body_);
    column->addWidget(slot, 1);

    auto *barArea = new QWidget(this);
    barArea_ = new QVBoxLayout(barArea);
    barArea_->setContentsMargins(0, 0, 0, 0);
    column->addWidget(barArea);
    // a new bar redraws the frame only, never the tab page
    connect(holder_, &AdminBarHolder::changed, this, [this] { showBar(); });
}

AdminShellPage::~AdminShellPage()
{
    // the bar belongs to the tab page, which deletes it with itself
    if (shownBar_)
        shownBar_->setParent(nullptr);
}

void AdminShellPage::showBar()
{
    QWidget *bar = holder_->bar();
    if (shownBar_ == bar)
        return;
    if (shownBar_) {
        barArea_->removeWidget(shownBar_);
        shownBar_->hide();
    }
    shownBar_ = bar;
    if (bar) {
        barArea_->addWidget(bar);
        bar->show();
    }
}

QCoro::Task<> AdminShellPage::goBack()
{
    QPointer<AdminShellPage> self(this);
    std::vector<QPointer<QWidget>> pages;
    pages.push_back(body_);
    auto asking = LeaveGuard::mayLeave(std::move(pages));
    const bool leave = co_await std::move(asking);
    if (!self || !leave)
        co_return;
    AppRouter &router = AppScope::of(this).router();
    if (router.canPop()) {
        router.pop();
        co_return;
    }
    auto going = router.go(QStringLiteral("/home"));
    co_await std::move(going);
}

void AdminShellPage::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Back || (event->key() == Qt::Key_Left && event->modifiers() == Qt::AltModifier)) {
        fireAndForget(goBack(), QStringLiteral("Admin"), QStringLiteral("back"));
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void AdminShellPage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        title_->setText(titleFor(tab_, this));
    QWidget::changeEvent(event);
}

} // namespace orvik
