#include "presentation/features/audit/audit_page.h"

#include "core/async/fire_and_forget.h"
#include "core/theme/theme_tokens.h"
#include "l10n/areas/providers_audit_texts.h"
#include "l10n/areas/settings_texts.h"
#include "presentation/features/audit/rules/audit_rules.h"
#include "presentation/features/providers/widgets/read_once_body.h"
#include "presentation/router/app_router.h"
#include "presentation/shared/app_scope.h"
#include "presentation/shared/chrome/detail_scaffold.h"
#include "presentation/shared/kit/app_illustration.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/state_controls.h"
#include "presentation/shared/theme/adaptive_layouts.h"
#include "presentation/shared/theme/theme.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace orvik {

namespace {

const QString kAuditLog = QStringLiteral("Audit");

} // namespace

AuditEntryMark::AuditEntryMark(bool deletion, QWidget *parent) : QWidget(parent), deletion_(deletion)
{
    setFixedSize(sizeHint());
}

QSize AuditEntryMark::sizeHint() const
{
    return QSize(tokens::size::entryMark, tokens::size::entryMark);
}

QString AuditEntryMark::iconName() const
{
    return deletion_ ? QStringLiteral("delete_outline") : QStringLiteral("edit");
}

QColor AuditEntryMark::iconColour() const
{
    return deletion_ ? Theme::mc(this).danger : Theme::mc(this).brandDeep;
}

void AuditEntryMark::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::mc(this).surfaceSunken);
    p.drawEllipse(QRectF(rect()));
    const QRect glyph((width() - tokens::size::iconSm) / 2, (height() - tokens::size::iconSm) / 2,
                      tokens::size::iconSm, tokens::size::iconSm);
    MaterialIcon{iconName()}.icon(iconColour(), tokens::size::iconSm).paint(&p, glyph);
}

AuditPage::AuditPage(AuditActions actions, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("AuditPage"));
    cubit_ = new AuditCubit(std::move(actions), this);
    connect(cubit_, &AuditCubit::stateChanged, this, [this] { render(); });
    build();
    retranslate();
    fireAndForget(cubit_->load(), kAuditLog, QStringLiteral("audit read"));
}

void AuditPage::build()
{
    auto *pageColumn = new QVBoxLayout(this);
    pageColumn->setContentsMargins(0, 0, 0, 0);
    back_ = readOnceBackArrow(this, QStringLiteral("audit:back"), [this]() -> QCoro::Task<> { co_await goBack(); });
    EmptyState::Args empty;
    empty.illustration = new AppIllustration(AppIllustrationKind::audit, tokens::size::emptyIllustration);
    parts_ = ReadOnceBody::build(this, QStringLiteral("audit"), empty);
    empty_ = parts_.emptyState;
    QScrollArea *scroll = parts_.scroll;
    auto *wrap = new QWidget(scroll);
    list_ = new QWidget(wrap);
    list_->setObjectName(QStringLiteral("audit:list"));
    new AdaptiveContainer(wrap, list_, ContentWidth::kLists,
                          QMargins(tokens::space::lg, tokens::space::lg, tokens::space::lg, tokens::space::lg));
    column_ = new QVBoxLayout(list_);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(tokens::space::xs);
    scroll->setWidget(wrap);

    RudodazaDetailScaffold::Args frame;
    frame.leading = back_;
    frame.body = parts_.body;
    frame_ = new RudodazaDetailScaffold(frame, this);
    pageColumn->addWidget(frame_);
}

void AuditPage::retranslate()
{
    const auto l10n = ProvidersAuditTexts::of(this);
    frame_->setTitle(l10n->auditTitle());
    const QString back = SettingsTexts::of(this)->adminBack();
    back_->setToolTip(back.toHtmlEscaped());
    back_->setAccessibleName(back);
    parts_.setEmptyTexts(l10n->auditEmptyTitle(), l10n->auditEmptyMessage());
    const bool persian = isPersian(*l10n);
    for (const Line &line : std::as_const(lines_)) {
        line.row->title()->setText(auditEntryTitle(line.entry, persian));
        line.subtitle->setText(auditEntrySubtitle(line.entry, persian));
        line.row->setAccessibleName(line.row->title()->text() + u'\n' + line.subtitle->text());
    }
}

void AuditPage::render()
{
    const AuditState &state = cubit_->state();
    parts_.stack->setCurrentIndex(state.loading              ? ReadOnceBody::loading
                                  : state.entries.isEmpty() ? ReadOnceBody::empty
                                                            : ReadOnceBody::content);
    if (!state.loading && !filled_)
        fill(state.entries);
}

// The log is read once, so its cards are made once, when the read lands.
void AuditPage::fill(const QList<AuditEntry> &entries)
{
    filled_ = true;
    for (const AuditEntry &entry : entries) {
        auto *inner = new QWidget;
        auto *innerColumn = new QVBoxLayout(inner);
        innerColumn->setContentsMargins(0, 0, 0, 0);
        Line line;
        line.entry = entry;
        line.mark = new AuditEntryMark(auditEntryIsDelete(entry), inner);
        // one line, cut with an ellipsis where a long user id does not fit
        line.subtitle = new DirectedText(QString(), inner, &RudodazaText::meta, &RudodazaColors::inkMuted);
        line.subtitle->setDirected(false);
        line.subtitle->setMaxLines(1);
        ListRow::Args row;
        row.leading = line.mark;
        row.subtitle = line.subtitle;
        row.insets = QMargins(tokens::space::md, tokens::space::sm, tokens::space::md, tokens::space::sm);
        line.row = new ListRow(row, inner);
        line.row->setObjectName(QStringLiteral("audit:entry:%1").arg(lines_.size()));
        innerColumn->addWidget(line.row);
        auto *card = new AppCard(inner, list_, QMargins());
        card->setObjectName(QStringLiteral("audit:entry"));
        column_->addWidget(card);
        lines_ << line;
    }
    column_->addStretch(1);
    retranslate();
}

int AuditPage::shownView() const
{
    return parts_.stack->currentIndex();
}

QString AuditPage::titleOf(const Line &line) const
{
    return line.row->title()->text();
}

QString AuditPage::subtitleOf(const Line &line) const
{
    return line.subtitle->text();
}

void AuditPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange && frame_)
        retranslate();
}

void AuditPage::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Back || (event->key() == Qt::Key_Left && event->modifiers() == Qt::AltModifier)) {
        fireAndForget(goBack(), kAuditLog, QStringLiteral("back"));
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Opened with nothing under it, back leads to the clinic's settings.
QCoro::Task<> AuditPage::goBack()
{
    AppRouter &router = AppScope::of(this).router();
    if (router.canPop()) {
        router.pop();
        co_return;
    }
    auto going = router.go(QStringLiteral("/admin/clinic"));
    co_await std::move(going);
}

} // namespace orvik
