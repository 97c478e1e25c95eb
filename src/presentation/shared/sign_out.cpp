#include "presentation/shared/sign_out.h"

#include "core/di/service_locator.h"
#include "core/logging/app_logger.h"
#include "data/auth/auth_use_cases.h"
#include "data/local/database/app_database.h"
#include "data/local/lifecycle/local_data_wipe.h"
#include "data/sync/sync_engine.h"
#include "l10n/app_localizations.h"
#include "presentation/router/app_router.h"
#include "presentation/shared/app_scope.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/theme/modal_layer.h"
#include "presentation/shared/theme/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace orvik {

namespace {

const QString kSignOutTag = QStringLiteral("SignOut");
constexpr int kSignOutDialogWidth = 420;
constexpr int kSignOutParagraphGap = 12;
// room the modal layer keeps above and below a centred panel
constexpr int kSignOutWindowMargin = 160;

QCoro::Task<int> signOutChangeCount()
{
    if (!sl().isRegistered<SyncEngine>())
        co_return 0;
    try {
        const auto engine = sl().get<SyncEngine>();
        auto counting = engine->unsyncedChangeCount();
        co_return co_await std::move(counting);
    } catch (...) {
        AppLogger::warning(kSignOutTag, QStringLiteral("Could not count unsynced changes"));
        co_return 0;
    }
}

QCoro::Task<int> signOutFileCount()
{
    if (!sl().isRegistered<db::AppDatabase>())
        co_return 0;
    try {
        const auto database = sl().get<db::AppDatabase>();
        auto listing = LocalDataWipe::deviceOnlyFiles(*database);
        const auto records = co_await std::move(listing);
        co_return static_cast<int>(LocalDataWipe::existing(records).size());
    } catch (...) {
        AppLogger::warning(kSignOutTag, QStringLiteral("Could not count device-only files"));
        co_return 0;
    }
}

// As tall as its text at the dialog's width, within what the window leaves.
class SignOutScroll : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override
    {
        const int inner = kSignOutDialogWidth - 48;
        int wanted = 60;
        if (QWidget *content = widget()) {
            content->ensurePolished();
            for (auto *label : content->findChildren<QLabel *>())
                label->ensurePolished();
            const int h = content->layout() ? content->layout()->totalHeightForWidth(inner) : -1;
            wanted = h > 0 ? h : content->sizeHint().height();
        }
        const int room = window() != this ? window()->height() - kSignOutWindowMargin - 140 : wanted;
        return QSize(inner, std::max(60, std::min(wanted + 4, room)));
    }
    QSize minimumSizeHint() const override { return QSize(kSignOutDialogWidth - 48, std::min(60, sizeHint().height())); }
};

} // namespace

QCoro::Task<UnsyncedCounts> unsyncedOnThisDevice()
{
    UnsyncedCounts counts;
    auto changes = signOutChangeCount();
    counts.changes = co_await std::move(changes);
    auto files = signOutFileCount();
    counts.files = co_await std::move(files);
    co_return counts;
}

SignOutDialog::SignOutDialog(UnsyncedCounts counts, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("signOutDialog"));
    setFixedWidth(kSignOutDialogWidth);
    const auto l10n = AppLocalizations::of(parent);
    const bool warning = counts.changes > 0 || counts.files > 0;

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(16);
    title_ = styledLabel(this, warning ? l10n->signOutUnsyncedTitle() : l10n->signOutTitle(), &RudodazaText::title,
                         &RudodazaColors::ink);
    title_->setObjectName(QStringLiteral("signOutTitle"));
    column->addWidget(title_);

    auto *content = new QWidget;
    auto *text = new QVBoxLayout(content);
    text->setContentsMargins(0, 0, 0, 0);
    text->setSpacing(kSignOutParagraphGap);
    auto addParagraph = [&](const QString &paragraph) {
        auto *label = styledLabel(content, paragraph, &RudodazaText::body, &RudodazaColors::inkSoft);
        label->setAlignment(Qt::AlignLeading | Qt::AlignTop);
        text->addWidget(label);
        paragraphs_ << label;
    };
    if (!warning)
        addParagraph(l10n->signOutBody());
    if (counts.changes > 0)
        addParagraph(l10n->signOutUnsyncedChanges(counts.changes));
    if (counts.files > 0)
        addParagraph(l10n->signOutUnsyncedFiles(counts.files));

    // long texts scroll inside the dialog rather than pushing its buttons off the window
    auto *scroll = new SignOutScroll(this);
    scroll->setObjectName(QStringLiteral("signOutScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    scroll->setWidget(content);
    column->addWidget(scroll, 1);

    cancel_ = new TextButton(l10n->signOutCancel(), this);
    cancel_->setObjectName(QStringLiteral("signOutCancel"));
    confirm_ = new PrimaryButton(warning ? l10n->signOutAnyway() : l10n->signOutConfirm(), this);
    confirm_->setObjectName(QStringLiteral("signOutConfirm"));
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch(1);
    row->addWidget(cancel_);
    row->addWidget(confirm_);
    column->addLayout(row);
    connect(cancel_, &QPushButton::clicked, this, [this] { ModalLayer::of(this).close(this, QVariant(false)); });
    connect(confirm_, &QPushButton::clicked, this, [this] { ModalLayer::of(this).close(this, QVariant(true)); });
    setFocusProxy(cancel_);
}

QString SignOutDialog::title() const
{
    return title_->text();
}

void SignOutDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto &colors = Theme::mc(this);
    p.setPen(QPen(colors.border, 1));
    p.setBrush(colors.surface);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
}

QCoro::Task<bool> confirmLogOut(QWidget *context, bool askEvenIfSynced)
{
    QPointer<QWidget> guard(context);
    auto counting = unsyncedOnThisDevice();
    const UnsyncedCounts counts = co_await std::move(counting);
    if (!guard)
        co_return false;
    if (counts.changes <= 0 && counts.files <= 0 && !askEvenIfSynced)
        co_return true;
    auto *dialog = new SignOutDialog(counts, guard);
    auto shown = showModalPanel(guard, dialog);
    const std::optional<QVariant> answer = co_await std::move(shown);
    co_return answer && answer->toBool();
}

QCoro::Task<> logOutNow(QWidget *context)
{
    QPointer<QWidget> guard(context);
    // the repository gives the server its limit and clears the device's sign-in whatever happens
    try {
        const auto logout = sl().get<LogoutUseCase>();
        auto leaving = logout->call();
        co_await std::move(leaving);
    } catch (const std::exception &e) {
        AppLogger::warning(kSignOutTag, QStringLiteral("Sign-out failed: ") + QString::fromUtf8(e.what()));
    }
    if (!guard)
        co_return;
    auto going = AppScope::of(guard).router().go(QStringLiteral("/login"));
    co_await std::move(going);
}

QCoro::Task<> logOutAfterAsking(QWidget *context)
{
    QPointer<QWidget> guard(context);
    auto asking = confirmLogOut(context, true);
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || !guard)
        co_return;
    auto leaving = logOutNow(guard);
    co_await std::move(leaving);
}

QCoro::Task<> logOutFromUi(QWidget *context)
{
    QPointer<QWidget> guard(context);
    auto asking = confirmLogOut(context, false);
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || !guard)
        co_return;
    auto leaving = logOutNow(guard);
    co_await std::move(leaving);
}

} // namespace orvik
