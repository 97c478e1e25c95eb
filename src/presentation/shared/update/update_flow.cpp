#include "presentation/shared/update/update_flow.h"

#include "core/async/fire_and_forget.h"
#include "core/di/service_locator.h"
#include "core/text/text_search.h"
#include "core/theme/theme_tokens.h"
#include "core/update/update_service.h"
#include "l10n/areas/update_texts.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/theme/modal_layer.h"
#include "presentation/shared/theme/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

namespace orvik {

namespace {

constexpr int kUpdateDialogWidth = 400;
constexpr int kUpdateFractionSteps = 1000;

QWidget *updateFlowBlock(QWidget *parent, QVBoxLayout *&layout)
{
    auto *block = new QWidget(parent);
    layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return block;
}

DirectedText *updateLine(QWidget *parent, const QString &name, StyleRole style, InkRole ink, bool centred)
{
    auto *line = new DirectedText(QString(), parent, style, ink);
    line->setObjectName(name);
    line->setCentred(centred);
    return line;
}

// Takes the service by value: the dialog that asked may be gone before the write ends.
QCoro::Task<> snoozeUpdate(std::shared_ptr<UpdateService> service)
{
    auto snoozing = service->snooze();
    co_await std::move(snoozing);
}

} // namespace

QString updateVersionLine(const UpdateTexts &l10n, const QString &newVersion, const QString &current)
{
    return l10n.updateVersionReady(isolatedText(newVersion), isolatedText(current));
}

UpdateFlowState::Installers registeredUpdateInstallers()
{
    UpdateFlowState::Installers installers;
    if (sl().isRegistered<UpdateInstaller>())
        installers.install = sl().get<UpdateInstaller>();
    if (sl().isRegistered<WebFallbackInstaller>())
        installers.manual = sl().get<WebFallbackInstaller>();
    return installers;
}

std::shared_ptr<UpdateService> registeredUpdateService()
{
    return sl().isRegistered<UpdateService>() ? sl().get<UpdateService>() : nullptr;
}

UpdateFlow::UpdateFlow(UpdateManifest manifest, UpdateFlowState::BusyChanged onBusyChanged,
                       UpdateFlowState::Succeeded onSuccess, QWidget *parent, UpdateFlowState::Installers installers)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("updateFlow"));
    state_ = new UpdateFlowState(std::move(manifest), std::move(installers), std::move(onBusyChanged),
                                 std::move(onSuccess), this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    QVBoxLayout *idle = nullptr;
    idle_ = updateFlowBlock(this, idle);
    update_ = new PrimaryButton(QString(), idle_, MaterialIcon{QStringLiteral("download")});
    update_->setObjectName(QStringLiteral("updateFlow:update"));
    idle->addWidget(update_);
    column->addWidget(idle_);

    QVBoxLayout *busy = nullptr;
    busy_ = updateFlowBlock(this, busy);
    bar_ = new QProgressBar(busy_);
    bar_->setObjectName(QStringLiteral("updateFlow:progress"));
    bar_->setTextVisible(false);
    bar_->setMaximumHeight(tokens::size::progressBar);
    busy->addWidget(bar_);
    busy->addSpacing(tokens::space::xs);
    progressLine_ = updateLine(busy_, QStringLiteral("updateFlow:progressLine"), &RudodazaText::meta,
                               &RudodazaColors::inkMuted, true);
    busy->addWidget(progressLine_);
    column->addWidget(busy_);

    QVBoxLayout *failed = nullptr;
    failed_ = updateFlowBlock(this, failed);
    failureLine_ = updateLine(failed_, QStringLiteral("updateFlow:failure"), &RudodazaText::meta,
                              &RudodazaColors::danger, true);
    failed->addWidget(failureLine_);
    failed->addSpacing(tokens::space::md);
    tryAgain_ = new PrimaryButton(QString(), failed_, MaterialIcon{QStringLiteral("refresh")});
    tryAgain_->setObjectName(QStringLiteral("updateFlow:tryAgain"));
    failed->addWidget(tryAgain_);
    failed->addSpacing(tokens::space::xs);
    manual_ = new SecondaryButton(QString(), failed_, MaterialIcon{QStringLiteral("open_in_new")});
    manual_->setObjectName(QStringLiteral("updateFlow:manual"));
    failed->addWidget(manual_);
    column->addWidget(failed_);

    connect(update_, &QPushButton::clicked, this, [this] { state_->install(language()); });
    connect(tryAgain_, &QPushButton::clicked, this, [this] { state_->install(language()); });
    connect(manual_, &QPushButton::clicked, this, [this] { state_->downloadManually(language()); });
    connect(state_, &UpdateFlowState::changed, this, &UpdateFlow::render);
    render();
}

QString UpdateFlow::language() const
{
    return isPersian(*UpdateTexts::of(this)) ? QStringLiteral("fa") : QStringLiteral("en");
}

QString UpdateFlow::progressText() const
{
    return busy_->isVisibleTo(this) ? progressLine_->text() : QString();
}

QString UpdateFlow::failureText() const
{
    return failed_->isVisibleTo(this) ? failureLine_->text() : QString();
}

void UpdateFlow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        render();
    QWidget::changeEvent(event);
}

void UpdateFlow::render()
{
    const auto l10n = UpdateTexts::of(this);
    const UpdateFlowPhase phase = state_->phase();
    idle_->setVisible(phase == UpdateFlowPhase::idle);
    busy_->setVisible(phase == UpdateFlowPhase::busy);
    failed_->setVisible(phase == UpdateFlowPhase::failed);
    update_->setText(l10n->updateNow());
    tryAgain_->setText(l10n->updateTryAgain());
    manual_->setText(l10n->updateDownloadManually());
    failureLine_->setText(l10n->updateInstallFailed());

    const std::optional<UpdateInstallProgress> &progress = state_->progress();
    const bool installing = progress && progress->phase == UpdateInstallPhase::installing;
    progressLine_->setText(installing ? l10n->updateInstalling() : l10n->updateDownloading());
    if (!installing && progress && progress->fraction) {
        bar_->setRange(0, kUpdateFractionSteps);
        bar_->setValue(static_cast<int>(std::clamp(*progress->fraction, 0.0, 1.0) * kUpdateFractionSteps));
    } else {
        bar_->setRange(0, 0); // indeterminate
    }
}

UpdateAvailableDialog::UpdateAvailableDialog(UpdateManifest manifest, std::optional<QString> running, Later later,
                                             QWidget *parent, UpdateFlowState::Installers installers)
    : QWidget(parent), onLater_(std::move(later))
{
    setObjectName(QStringLiteral("updateDialog"));
    setProperty(ModalLayer::kKeepOnBarrierTap, true);
    setFixedWidth(kUpdateDialogWidth);
    const auto l10n = UpdateTexts::of(parent);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(tokens::space::xxl, tokens::space::xxl, tokens::space::xxl, tokens::space::lg);
    column->setSpacing(0);

    auto *title = updateLine(this, QStringLiteral("updateDialog:title"), &RudodazaText::title, &RudodazaColors::ink, false);
    title->setText(l10n->updateAvailableTitle());
    column->addWidget(title);
    column->addSpacing(tokens::space::lg);
    if (running) {
        version_ = updateLine(this, QStringLiteral("updateDialog:versions"), &RudodazaText::body,
                              &RudodazaColors::inkSoft, false);
        version_->setText(updateVersionLine(*l10n, manifest.version, *running));
        column->addWidget(version_);
    }
    const QString notes = manifest.notesFor(isPersian(*l10n) ? QStringLiteral("fa") : QStringLiteral("en"));
    if (!notes.isEmpty()) {
        if (version_)
            column->addSpacing(tokens::space::xs);
        notes_ = updateLine(this, QStringLiteral("updateDialog:notes"), &RudodazaText::meta, &RudodazaColors::inkMuted,
                            false);
        notes_->setText(notes);
        column->addWidget(notes_);
    }
    if (version_ || notes_)
        column->addSpacing(tokens::space::lg);
    QPointer<UpdateAvailableDialog> self(this);
    flow_ = new UpdateFlow(
        std::move(manifest),
        [self](bool busy) {
            if (!self)
                return;
            self->busy_ = busy;
            self->later_->setVisible(!busy);
        },
        [self] {
            if (self)
                self->closeDialog();
        },
        this, std::move(installers));
    column->addWidget(flow_);
    column->addSpacing(tokens::space::lg);

    auto *actions = new QHBoxLayout;
    actions->setContentsMargins(0, 0, 0, 0);
    actions->addStretch(1);
    later_ = new TextButton(l10n->updateLater(), this);
    later_->setObjectName(QStringLiteral("updateDialog:later"));
    actions->addWidget(later_);
    column->addLayout(actions);
    connect(later_, &QPushButton::clicked, this, [this] {
        if (onLater_)
            fireAndForget(onLater_(), QStringLiteral("Update"), QStringLiteral("snooze"));
        closeDialog();
    });
    setFocusProxy(flow_->updateButton());
}

QString UpdateAvailableDialog::versionText() const
{
    return version_ ? version_->text() : QString();
}

QString UpdateAvailableDialog::notesText() const
{
    return notes_ ? notes_->text() : QString();
}

void UpdateAvailableDialog::closeDialog()
{
    ModalLayer::of(this).close(this);
}

void UpdateAvailableDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto &colors = Theme::mc(this);
    p.setPen(QPen(colors.border, 1));
    p.setBrush(colors.surface);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
}

void UpdateAvailableDialog::keyPressEvent(QKeyEvent *event)
{
    // the dialog cannot be left while the install runs
    if (event->key() == Qt::Key_Escape && busy_) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

QCoro::Task<> showUpdateAvailableDialog(QWidget *context, UpdateManifest manifest)
{
    const std::shared_ptr<UpdateService> service = registeredUpdateService();
    std::optional<QString> running;
    if (service)
        running = service->currentVersion();
    UpdateAvailableDialog::Later later;
    if (service)
        later = [service] { return snoozeUpdate(service); };
    auto *dialog = new UpdateAvailableDialog(std::move(manifest), running, std::move(later), context);
    auto shown = showModalPanel(context, dialog);
    co_await std::move(shown);
}

} // namespace orvik
