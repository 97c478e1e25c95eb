#include "presentation/features/providers/providers_page.h"

#include "core/async/fire_and_forget.h"
#include "core/theme/theme_tokens.h"
#include "l10n/areas/providers_audit_texts.h"
#include "l10n/areas/settings_texts.h"
#include "presentation/features/providers/widgets/provider_card.h"
#include "presentation/features/providers/widgets/provider_editor_sheet.h"
#include "presentation/router/app_router.h"
#include "presentation/shared/app_scope.h"
#include "presentation/shared/chrome/detail_scaffold.h"
#include "presentation/shared/kit/app_illustration.h"
#include "presentation/shared/kit/app_notice.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/state_controls.h"
#include "presentation/shared/theme/adaptive_layouts.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace orvik {

namespace {

const QString kProvidersLog = QStringLiteral("Providers");

} // namespace

ProvidersPage::ProvidersPage(ProvidersActions actions, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ProvidersPage"));
    cubit_ = new ProvidersCubit(std::move(actions), this);
    connect(cubit_, &ProvidersCubit::stateChanged, this, [this] { render(); });
    // a refused write keeps the sheet and the list as they were and says why
    connect(cubit_, &ProvidersCubit::failed, this, [this](std::exception_ptr error) { showAppError(this, error); });
    build();
    retranslate();
    fireAndForget(cubit_->load(), kProvidersLog, QStringLiteral("providers read"));
}

void ProvidersPage::build()
{
    auto *pageColumn = new QVBoxLayout(this);
    pageColumn->setContentsMargins(0, 0, 0, 0);
    back_ = readOnceBackArrow(this, QStringLiteral("providers:back"), [this]() -> QCoro::Task<> { co_await goBack(); });
    EmptyState::Args empty;
    empty.illustration = new AppIllustration(AppIllustrationKind::team, tokens::size::emptyIllustration);
    empty.onAction = [this] { fireAndForget(edit(std::nullopt), kProvidersLog, QStringLiteral("add provider")); };
    parts_ = ReadOnceBody::build(this, QStringLiteral("providers"), empty);
    empty_ = parts_.emptyState;
    QScrollArea *scroll = parts_.scroll;
    auto *wrap = new QWidget(scroll);
    grid_ = new QWidget(wrap);
    grid_->setObjectName(QStringLiteral("providers:grid"));
    new AdaptiveContainer(
        wrap, grid_, ContentWidth::kWidest,
        // room under the last row, so that the floating button covers no card
        QMargins(tokens::space::lg, tokens::space::lg, tokens::space::lg,
                 tokens::space::lg + tokens::size::floatingClearance));
    new ResponsiveGrid(grid_, ResponsiveGrid::Options{tokens::size::pane, 4, tokens::space::inset,
                                                      tokens::space::inset});
    scroll->setWidget(wrap);

    add_ = new PrimaryButton(QString(), this, MaterialIcon{QStringLiteral("person_add")});
    add_->setObjectName(QStringLiteral("providers:add"));
    connect(add_, &QPushButton::clicked, this,
            [this] { fireAndForget(edit(std::nullopt), kProvidersLog, QStringLiteral("add provider")); });

    RudodazaDetailScaffold::Args frame;
    frame.leading = back_;
    frame.body = parts_.body;
    frame.floatingAction = add_;
    frame_ = new RudodazaDetailScaffold(frame, this);
    pageColumn->addWidget(frame_);
}

void ProvidersPage::retranslate()
{
    const auto l10n = ProvidersAuditTexts::of(this);
    frame_->setTitle(l10n->providersTitle());
    const QString back = SettingsTexts::of(this)->adminBack();
    back_->setToolTip(back.toHtmlEscaped());
    back_->setAccessibleName(back);
    add_->setText(l10n->providersAdd());
    parts_.setEmptyTexts(l10n->providersEmptyTitle(), l10n->providersEmptyMessage());
    empty_->actionButton()->setText(l10n->providersAdd());
    for (ProviderCard *card : std::as_const(order_))
        card->retranslate();
}

void ProvidersPage::render()
{
    const ProvidersState &state = cubit_->state();
    parts_.stack->setCurrentIndex(state.loading                ? ReadOnceBody::loading
                                  : state.providers.isEmpty() ? ReadOnceBody::empty
                                                              : ReadOnceBody::content);
    add_->setVisible(!state.loading);

    // cards are kept by id: a new provider gets a card, a gone one loses its own, the rest are updated
    QSet<QString> shown;
    QList<ProviderCard *> order;
    QPointer<ProvidersPage> self(this);
    for (const Provider &provider : state.providers) {
        shown.insert(provider.id);
        ProviderCard *card = cards_.value(provider.id);
        if (!card) {
            ProviderCard::Callbacks callbacks;
            const QString id = provider.id;
            callbacks.edit = [self, id] {
                if (!self)
                    return;
                for (const Provider &p : self->cubit_->state().providers)
                    if (p.id == id)
                        fireAndForget(self->edit(p), kProvidersLog, QStringLiteral("edit provider"));
            };
            callbacks.remove = [self, id] {
                if (self)
                    fireAndForget(self->remove(id), kProvidersLog, QStringLiteral("delete provider"));
            };
            card = new ProviderCard(std::move(callbacks), grid_);
            cards_.insert(provider.id, card);
        }
        card->setProvider(provider, state.busy.contains(provider.id));
        order << card;
    }
    for (auto it = cards_.begin(); it != cards_.end();) {
        if (shown.contains(it.key())) {
            ++it;
            continue;
        }
        it.value()->deleteLater();
        it.value()->hide();
        it = cards_.erase(it);
    }
    if (order != order_) {
        QLayout *layout = grid_->layout();
        while (layout->count() > 0)
            delete layout->takeAt(0);
        for (ProviderCard *card : std::as_const(order)) {
            layout->addWidget(card);
            card->show();
        }
        order_ = order;
    }
}

QList<ProviderCard *> ProvidersPage::cards() const
{
    return order_;
}

int ProvidersPage::shownView() const
{
    return parts_.stack->currentIndex();
}

QCoro::Task<> ProvidersPage::edit(std::optional<Provider> provider)
{
    QPointer<ProvidersPage> self(this);
    const bool isNew = !provider;
    auto asking = ProviderEditorSheet::ask(this, std::move(provider), [self, isNew](Provider p) -> QCoro::Task<bool> {
        if (!self)
            co_return false;
        auto saving = self->cubit_->save(std::move(p), isNew);
        co_return co_await std::move(saving);
    });
    co_await std::move(asking);
}

QCoro::Task<> ProvidersPage::remove(QString id)
{
    auto removing = cubit_->remove(std::move(id));
    co_await std::move(removing);
}

void ProvidersPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange && frame_)
        retranslate();
}

void ProvidersPage::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Back || (event->key() == Qt::Key_Left && event->modifiers() == Qt::AltModifier)) {
        fireAndForget(goBack(), kProvidersLog, QStringLiteral("back"));
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

QCoro::Task<> ProvidersPage::goBack()
{
    auto backing = AppScope::of(this).router().back();
    co_await std::move(backing);
}

} // namespace orvik
