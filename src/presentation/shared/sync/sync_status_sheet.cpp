#include "presentation/shared/sync/sync_status_sheet.h"

#include "core/async/fire_and_forget.h"
#include "core/di/service_locator.h"
#include "core/utils/money.h"
#include "data/sync/realtime/realtime_feed.h"
#include "data/sync/sync_engine.h"
#include "data/sync/sync_errors.h"
#include "l10n/app_localizations.h"
#include "presentation/shared/kit/app_notice.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/sync/sync_status_rules.h"
#include "presentation/shared/theme/glass_surface.h"
#include "presentation/shared/theme/modal_layer.h"
#include "presentation/shared/theme/theme.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace orvik {

namespace {

constexpr int kSheetRowIcon = 16;
// a right-to-left mark starts the Persian paragraph, so the left-to-right isolate stands at its start edge
const QChar kSheetRlm(0x200F);
const QChar kSheetLri(0x2066);
const QChar kSheetPdi(0x2069);

// The 40 px circle at 12 % of the headline's colour holding its icon.
class SyncHeadlineBadge : public QWidget {
public:
    SyncHeadlineBadge(SyncHeadlineLook look, QWidget *parent) : QWidget(parent), look_(std::move(look))
    {
        setFixedSize(40, 40);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = look_.colour;
        fill.setAlphaF(0.12);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawEllipse(rect());
        p.setFont(look_.icon.font(20));
        p.setPen(look_.colour);
        p.drawText(rect(), Qt::AlignCenter, look_.icon.glyph());
    }

private:
    SyncHeadlineLook look_;
};

// The 4 px progress bar of a running cycle, radius 6 (as tall as it is), filling from the start side.
class SyncSheetProgress : public QWidget {
public:
    SyncSheetProgress(std::optional<double> value, QWidget *parent) : QWidget(parent), value_(value)
    {
        setFixedHeight(4);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const RudodazaColors &c = Theme::mc(this);
        p.setPen(Qt::NoPen);
        p.setBrush(c.surfaceSunken);
        p.drawRoundedRect(rect(), 2, 2);
        const double v = std::clamp(value_.value_or(0.0), 0.0, 1.0);
        QRectF bar(0, 0, v * width(), height());
        if (layoutDirection() == Qt::RightToLeft)
            bar.moveLeft(width() - bar.width());
        p.setBrush(c.brand);
        p.drawRoundedRect(bar, 2, 2);
    }

private:
    std::optional<double> value_;
};

class SyncSheetDivider : public QWidget {
public:
    explicit SyncSheetDivider(QWidget *parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), Theme::mc(this).divider); }
};

} // namespace

SyncStatusSheet::SyncStatusSheet(Stream<SyncSnapshot> status, SyncSheetState::Retry retry,
                                 std::optional<QString> transport, QWidget *parent, SyncSheetState::ErrorHook onError)
    : QWidget(parent), transport_(std::move(transport)),
      state_(std::make_shared<SyncSheetState>(std::move(retry), std::move(onError)))
{
    setObjectName(QStringLiteral("syncStatusSheet"));
    setMaximumWidth(kMaxWidth);
    const auto l10n = AppLocalizations::of(parent);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 8, 20, 20);
    outer->setSpacing(0);
    body_ = new QWidget(this);
    bodyLayout_ = new QVBoxLayout(body_);
    bodyLayout_->setContentsMargins(0, 0, 0, 0);
    bodyLayout_->setSpacing(0);
    outer->addWidget(body_);
    outer->addSpacing(20);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    if (state_->canRetry()) {
        syncNow_ = new PrimaryButton(l10n->syncNowButton(), this, MaterialIcon{QStringLiteral("sync")});
        syncNow_->setObjectName(QStringLiteral("syncNowButton"));
        buttons->addWidget(syncNow_, 1);
        connect(syncNow_, &QPushButton::clicked, this, [this] {
            // the state hands failures to its hook; nothing reaches the task's own end
            auto running = SyncSheetState::syncNow(state_);
            fireAndForget(std::move(running), QStringLiteral("Sync"), QStringLiteral("sync now"));
        });
        state_->onBusyChanged = [button = QPointer<PrimaryButton>(syncNow_)](bool busy) {
            if (button) {
                button->setBusy(busy);
                button->setEnabled(!busy);
            }
        };
    }
    copy_ = new SecondaryButton(l10n->syncCopyDetails(), this, MaterialIcon{QStringLiteral("content_copy")});
    copy_->setObjectName(QStringLiteral("syncCopyButton"));
    buttons->addWidget(copy_, 1);
    outer->addLayout(buttons);
    connect(copy_, &QPushButton::clicked, this, [this] { copyDetails(); });

    subscription_ = status.listen([this](const SyncSnapshot &s) { redraw(s); });
}

QString SyncStatusSheet::diagnostics(const SyncSnapshot &snapshot, const std::optional<QString> &transport)
{
    return syncDiagnostics(snapshot, transport, QDateTime::currentDateTimeUtc());
}

void SyncStatusSheet::copyDetails()
{
    QGuiApplication::clipboard()->setText(diagnostics(snapshot_, transport_));
    showAppNotice(this, AppLocalizations::of(this)->syncCopied());
}

QList<std::pair<QString, QString>> SyncStatusSheet::figures() const
{
    QList<std::pair<QString, QString>> out;
    for (auto *row : body_->findChildren<QWidget *>(QStringLiteral("syncFigure"))) {
        auto *label = row->findChild<QLabel *>(QStringLiteral("syncFigureLabel"));
        auto *value = row->findChild<QLabel *>(QStringLiteral("syncFigureValue"));
        if (label && value)
            out.append({label->text(), value->text()});
    }
    return out;
}

QString SyncStatusSheet::headline() const
{
    auto *l = body_->findChild<QLabel *>(QStringLiteral("syncHeadline"));
    return l ? l->text() : QString();
}

QString SyncStatusSheet::explanation() const
{
    auto *l = body_->findChild<QLabel *>(QStringLiteral("syncExplanation"));
    return l ? l->text() : QString();
}

void SyncStatusSheet::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::LayoutDirectionChange)
        redraw(snapshot_);
}

void SyncStatusSheet::redraw(const SyncSnapshot &snapshot)
{
    snapshot_ = snapshot;
    if (!bodyLayout_)
        return;
    const auto l10n = AppLocalizations::of(this);
    const AppLocalizations &l = *l10n;
    const bool persian = l.localeName() == QLatin1String("fa");
    const RudodazaColors &c = Theme::mc(this);
    const QDateTime now = QDateTime::currentDateTimeUtc();

    for (QWidget *child : body_->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        delete child;
    while (QLayoutItem *item = bodyLayout_->takeAt(0))
        delete item;

    auto *title = styledLabel(body_, l.syncSheetTitle(), &RudodazaText::eyebrow, &RudodazaColors::inkMuted);
    bodyLayout_->addWidget(title);
    bodyLayout_->addSpacing(12);

    const SyncHeadline headline = syncHeadlineFor(snapshot);
    auto *top = new QHBoxLayout;
    top->setSpacing(14);
    top->addWidget(new SyncHeadlineBadge(syncHeadlineLook(c, headline), body_), 0, Qt::AlignTop);
    auto *words = new QVBoxLayout;
    words->setSpacing(4);
    auto *head =
        styledLabel(body_, syncHeadlineLabel(l, headline, snapshot), &RudodazaText::heading, &RudodazaColors::ink);
    head->setObjectName(QStringLiteral("syncHeadline"));
    auto *explain =
        styledLabel(body_, syncExplanation(l, headline, snapshot, now), &RudodazaText::body, &RudodazaColors::inkSoft);
    explain->setObjectName(QStringLiteral("syncExplanation"));
    words->addWidget(head);
    words->addWidget(explain);
    top->addLayout(words, 1);
    bodyLayout_->addLayout(top);

    if (snapshot.phase == SyncPhase::syncing) {
        bodyLayout_->addSpacing(14);
        bodyLayout_->addWidget(new SyncSheetProgress(snapshot.progress, body_));
    }
    bodyLayout_->addSpacing(20);
    bodyLayout_->addWidget(new SyncSheetDivider(body_));

    auto addRow = [&](const char *icon, std::optional<QColor> colour, const QString &label, const QString &value,
                      const QString &help = {}, bool mono = false) {
        auto *row = new QWidget(body_);
        row->setObjectName(QStringLiteral("syncFigure"));
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 10, 0, 10);
        h->setSpacing(12);
        auto *glyph = new IconView(MaterialIcon{QString::fromLatin1(icon), AppFonts::IconStyle::outlined},
                                   kSheetRowIcon, &RudodazaColors::inkMuted, row);
        glyph->setColour(colour);
        auto *iconBox = new QVBoxLayout;
        iconBox->setContentsMargins(0, 2, 0, 0);
        iconBox->addWidget(glyph);
        iconBox->addStretch(1);
        h->addLayout(iconBox);
        auto *col = new QVBoxLayout;
        col->setSpacing(2);
        auto *name = styledLabel(row, label, &RudodazaText::meta, &RudodazaColors::inkMuted);
        name->setObjectName(QStringLiteral("syncFigureLabel"));
        col->addWidget(name);
        QLabel *shown = nullptr;
        if (mono) {
            shown = styledLabel(row, persian ? kSheetRlm + (kSheetLri + value + kSheetPdi) : value, &RudodazaText::meta,
                                &RudodazaColors::ink);
            // the meta style in the monospace family; an isolate keeps it left to right in Persian
            QFont f = shown->font();
            f.setFamily(RudodazaText::build(false).mono.font().family()); // also in Persian
            shown->setFont(f);
            shown->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        } else {
            shown = styledLabel(row, value, &RudodazaText::body, &RudodazaColors::ink);
        }
        shown->setObjectName(QStringLiteral("syncFigureValue"));
        col->addWidget(shown);
        if (!help.isEmpty()) {
            col->addSpacing(4);
            col->addWidget(styledLabel(row, help, &RudodazaText::meta, &RudodazaColors::inkSoft));
        }
        col->addStretch(1);
        h->addLayout(col, 1);
        bodyLayout_->addWidget(row);
    };

    addRow("sensors", snapshot.live ? c.brand : c.accent, l.syncFigureLive(),
           snapshot.live ? l.syncFigureLiveOn() : l.syncFigureLiveOff());
    addRow("cloud_upload", std::nullopt, l.syncFigureWaiting(),
           snapshot.pending == 0 ? l.syncFigureNothing() : l.syncStatusPending(snapshot.pending));
    if (snapshot.held > 0)
        addRow("sync_problem", c.danger, l.syncFigureRefused(), l.syncHeadlineHeld(snapshot.held), l.syncExplainHeld());
    const bool significant = clockSkewIsSignificant(snapshot.clockSkew);
    QString clock = l.syncFigureClockUnchecked();
    if (snapshot.clockSkew)
        clock = significant ? l.syncFigureClockOff(clockSkewMinutes(*snapshot.clockSkew)) : l.syncFigureClockInStep();
    addRow("schedule", significant ? std::optional<QColor>(c.accent) : std::nullopt, l.syncFigureClock(), clock);
    addRow("history", std::nullopt, l.syncFigureLastSynced(), syncAgeLabel(l, syncAge(snapshot.lastSyncedAt, now)));
    if (snapshot.lastError) {
        QString value = *snapshot.lastError;
        if (snapshot.lastErrorAt) {
            const QLocale locale(l.localeName());
            value = locale.toString(snapshot.lastErrorAt->toLocalTime().time(), QLocale::ShortFormat)
                + listSeparator(persian) + value;
        }
        addRow("error_outline", c.danger, l.syncFigureLastError(), value, {}, true);
    }
    bodyLayout_->addStretch(1);
    updateGeometry();
    if (parentWidget())
        parentWidget()->updateGeometry();
}

SyncNowFailure::SyncNowFailure(const SyncSnapshot &outcome)
    : AppException(QStringLiteral("Sync now failed (") + syncErrorKindName(outcome.errorKind) + QStringLiteral("): ")
                   + outcome.lastError.value_or(QString())),
      outcome_(outcome)
{
}

QCoro::Task<> retrySyncNow(std::weak_ptr<SyncEngine> engine)
{
    std::optional<QDateTime> before;
    {
        const auto e = engine.lock();
        if (!e)
            co_return;
        before = e->status().value().lastErrorAt;
        auto running = e->retryNow();
        co_await std::move(running);
    }
    // a cycle that was already running took the request as a rerun: its end is the answer
    if (const auto e = engine.lock()) {
        auto waiting = e->cyclesDone();
        co_await std::move(waiting);
    }
    const auto e = engine.lock();
    if (!e)
        co_return;
    const SyncSnapshot outcome = e->status().value();
    // the engine records a failed cycle in its status and never throws it: the status tells
    const bool failedNow = outcome.errorKind != SyncErrorKind::none && outcome.lastErrorAt
        && (!before || *outcome.lastErrorAt > *before);
    if (failedNow)
        throw SyncNowFailure(outcome);
}

QString syncTransportShortName(bool postgresChanges)
{
    return postgresChanges ? QStringLiteral("postgresChanges") : QStringLiteral("broadcast");
}

QCoro::Task<> showSyncStatusSheet(QWidget *context)
{
    Stream<SyncSnapshot> status = SyncEngine::globalStatus().values();
    SyncSheetState::Retry retry;
    std::optional<QString> transport;
    if (sl().isRegistered<SyncEngine>()) {
        const auto engine = sl().get<SyncEngine>();
        status = engine->status().values();
        const std::weak_ptr<SyncEngine> weak = engine;
        retry = [weak] { return retrySyncNow(weak); };
        transport = syncTransportShortName(engine->transport() == RealtimeTransport::postgresChanges);
    }

    // the sheet at most 560 wide, centred on a full-width bottom panel, scrolling when taller than the window
    auto *panel = new QWidget(context);
    panel->setObjectName(QStringLiteral("syncStatusPanel"));
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(panel);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *sheet = new SyncStatusSheet(status, std::move(retry), transport, panel);
    scroll->setWidget(sheet);
    scroll->viewport()->setAutoFillBackground(false);
    sheet->setAutoFillBackground(false);
    auto *body = new GlassSheetBody(scroll, panel);
    body->setMaximumWidth(SyncStatusSheet::kMaxWidth);
    const int room = context && context->window() ? context->window()->height() - 48 : 800;
    scroll->setMinimumHeight(std::min(room, sheet->sizeHint().height()));
    scroll->setMaximumHeight(room);
    row->addStretch(1);
    row->addWidget(body, 100);
    row->addStretch(1);
    auto shown = showModalPanel(context, panel, ModalLayer::Placement::bottom);
    co_await std::move(shown);
}

} // namespace orvik
