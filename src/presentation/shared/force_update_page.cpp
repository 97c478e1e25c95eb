#include "presentation/shared/force_update_page.h"

#include "core/async/fire_and_forget.h"
#include "core/theme/theme_tokens.h"
#include "core/update/update_service.h"
#include "l10n/app_localizations.h"
#include "presentation/shared/chrome/auth_scaffold.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/update/update_flow.h"

#include <QEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace orvik {

namespace {

constexpr int kForceUpdateIconSize = 56;

DirectedText *forceUpdateLine(QWidget *parent, const QString &name, StyleRole style, InkRole ink,
                              const QString &text)
{
    auto *line = new DirectedText(text, parent, style, ink);
    line->setObjectName(name);
    line->setCentred(true);
    return line;
}

QCoro::Task<> recheckUpdate(std::shared_ptr<UpdateService> service, QPointer<ForceUpdatePage> page,
                            std::function<void(ForceUpdatePage *)> done)
{
    auto checking = service->check();
    co_await std::move(checking);
    if (page)
        done(page);
}

} // namespace

ForceUpdatePage::ForceUpdatePage(QWidget *parent, std::shared_ptr<UpdateService> service)
    : QWidget(parent), service_(service ? std::move(service) : registeredUpdateService())
{
    setObjectName(QStringLiteral("forceUpdatePage"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // the brand mark and the title, no back button: there is no way out of this page
    frame_ = new RudodazaAuthScaffold(this);
    frame_->setMaxWidth(tokens::size::entryColumn);
    outer->addWidget(frame_);
    host_ = frame_->content(false);
    if (service_)
        // a new manifest (another version, other notes) redraws the card; leaving is the guard's
        revision_ = service_->revision().changes().listen([this](const int &) { build(); });
    build();
}

void ForceUpdatePage::build()
{
    const auto l10n = AppLocalizations::of(this);
    frame_->setTitle(l10n->updateRequiredTitle());
    if (card_) {
        host_->removeWidget(card_);
        card_->hide();
        card_->deleteLater();
    }
    flow_ = nullptr;
    version_ = nullptr;
    notes_ = nullptr;

    auto *content = new QWidget(this);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *icon = new IconView(MaterialIcon{QStringLiteral("download")}, kForceUpdateIconSize, &RudodazaColors::brand,
                              content);
    icon->setObjectName(QStringLiteral("forceUpdate:icon"));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addSpacing(tokens::space::xl);
    body_ = forceUpdateLine(content, QStringLiteral("forceUpdate:body"), &RudodazaText::body, &RudodazaColors::inkSoft,
                            l10n->updateRequiredBody());
    column->addWidget(body_);

    const std::optional<UpdateManifest> manifest = service_ ? service_->manifest() : std::nullopt;
    const std::optional<QString> running = service_ ? service_->currentVersion() : std::nullopt;
    if (manifest && running) {
        column->addSpacing(tokens::space::xs);
        version_ = forceUpdateLine(content, QStringLiteral("forceUpdate:versions"), &RudodazaText::meta,
                                   &RudodazaColors::inkMuted, updateVersionLine(*l10n, manifest->version, *running));
        column->addWidget(version_);
    }
    const QString notes = manifest ? manifest->notesFor(l10n->localeName()) : QString();
    if (!notes.isEmpty()) {
        column->addSpacing(tokens::space::xs);
        notes_ = forceUpdateLine(content, QStringLiteral("forceUpdate:notes"), &RudodazaText::meta,
                                 &RudodazaColors::inkMuted, notes);
        column->addWidget(notes_);
    }
    column->addSpacing(tokens::space::xxl);
    if (manifest) {
        flow_ = new UpdateFlow(*manifest, {}, {}, content);
        column->addWidget(flow_);
        column->addSpacing(tokens::space::xs);
    }
    checkAgain_ = new SecondaryButton(l10n->updateCheckAgain(), content, MaterialIcon{QStringLiteral("refresh")});
    checkAgain_->setObjectName(QStringLiteral("forceUpdate:checkAgain"));
    checkAgain_->setEnabled(service_ && !checking_);
    column->addWidget(checkAgain_);
    connect(checkAgain_, &QPushButton::clicked, this, &ForceUpdatePage::recheck);

    card_ = new AppCard(content, this,
                        QMargins(tokens::space::xl, tokens::space::xl, tokens::space::xl, tokens::space::xl));
    card_->setObjectName(QStringLiteral("forceUpdate:card"));
    host_->addWidget(card_);
}

QString ForceUpdatePage::titleText() const
{
    return frame_->title();
}

QString ForceUpdatePage::bodyText() const
{
    return body_->text();
}

QString ForceUpdatePage::versionText() const
{
    return version_ ? version_->text() : QString();
}

QString ForceUpdatePage::notesText() const
{
    return notes_ ? notes_->text() : QString();
}

void ForceUpdatePage::recheck()
{
    if (!service_ || checking_)
        return;
    checking_ = true;
    checkAgain_->setEnabled(false);
    auto done = [](ForceUpdatePage *page) {
        page->checking_ = false;
        if (page->checkAgain_)
            page->checkAgain_->setEnabled(true);
    };
    fireAndForget(recheckUpdate(service_, QPointer<ForceUpdatePage>(this), done), QStringLiteral("Update"),
                  QStringLiteral("update check"));
}

void ForceUpdatePage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange && card_)
        build();
    QWidget::changeEvent(event);
}

} // namespace orvik
