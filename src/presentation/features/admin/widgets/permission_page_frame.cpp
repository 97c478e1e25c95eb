#include "presentation/features/admin/widgets/permission_page_frame.h"

#include "core/theme/theme_tokens.h"
#include "l10n/areas/settings_texts.h"
#include "l10n/areas/team_texts.h"
#include "presentation/shared/chrome/detail_scaffold.h"
#include "presentation/shared/kit/app_notice.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/state_controls.h"
#include "presentation/shared/theme/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace orvik {

PermissionPageFrame buildPermissionPageFrame(QWidget *page, const QString &prefix, std::function<void()> back,
                                             std::function<void()> retry)
{
    PermissionPageFrame frame;
    auto *backButton = new AsyncIconButton(
        MaterialIcon{QStringLiteral("arrow_back"), AppFonts::IconStyle::regular, true},
        [back]() -> QCoro::Task<> {
            if (back)
                back();
            co_return;
        },
        QString(), page);
    backButton->setObjectName(prefix + QStringLiteral(":back"));
    frame.back = backButton;

    frame.body = new QWidget(page);
    frame.stack = new QStackedLayout(frame.body);
    auto *loading = new QWidget(frame.body);
    loading->setObjectName(prefix + QStringLiteral(":loading"));
    auto *centre = new QVBoxLayout(loading);
    centre->addWidget(new SpinnerView(tokens::size::spinnerPage, tokens::stroke::spinnerPage, &RudodazaColors::brand,
                                      loading),
                      0, Qt::AlignCenter);
    frame.stack->addWidget(loading);
    frame.failed = new ErrorView(QString(), std::move(retry), QString(), frame.body);
    frame.failed->setObjectName(prefix + QStringLiteral(":failed"));
    frame.stack->addWidget(frame.failed);

    RudodazaDetailScaffold::Args args;
    args.title = QStringLiteral(" ");
    args.leading = backButton;
    args.body = frame.body;
    frame.scaffold = new RudodazaDetailScaffold(args, page);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(frame.scaffold);
    // shortcuts: the scroll area would take Alt+Left as a sideways scroll before the page saw it
    for (const QKeySequence &keys : {QKeySequence(Qt::ALT | Qt::Key_Left), QKeySequence(Qt::Key_Back)}) {
        auto *backKey = new QShortcut(keys, page);
        backKey->setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(backKey, &QShortcut::activated, page, [back] {
            if (back)
                back();
        });
    }
    return frame;
}

PermissionPageColumn addPermissionPageColumn(const PermissionPageFrame &frame, const QString &scrollName)
{
    auto *scroll = new QScrollArea(frame.body);
    scroll->setObjectName(scrollName);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *outer = new QWidget(scroll);
    auto *centring = new QHBoxLayout(outer);
    centring->setContentsMargins(tokens::space::lg, tokens::space::xl, tokens::space::lg, tokens::space::xxl);
    PermissionPageColumn page;
    page.content = new QWidget(outer);
    centring->addStretch(1);
    centring->addWidget(page.content, 100);
    centring->addStretch(1);
    page.column = new QVBoxLayout(page.content);
    page.column->setContentsMargins(0, 0, 0, 0);
    page.column->setSpacing(tokens::space::md);
    scroll->setWidget(outer);
    frame.stack->addWidget(scroll);
    return page;
}

QWidget *addPermissionNoteCard(const PermissionPageColumn &page, const char *icon, InkRole ink,
                               const QString &name, QLabel **text)
{
    auto *box = new QWidget(page.content);
    box->setObjectName(name);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(tokens::space::md);
    row->addWidget(new IconView(MaterialIcon{QString::fromLatin1(icon), AppFonts::IconStyle::regular, false},
                                tokens::size::iconSm, ink, box),
                   0, Qt::AlignTop);
    *text = styledLabel(box, QString(), &RudodazaText::body, &RudodazaColors::ink);
    row->addWidget(*text, 1);
    page.column->addWidget(new AppCard(
        box, page.content,
        QMargins(tokens::space::inset, tokens::space::md, tokens::space::inset, tokens::space::md)));
    return box;
}

bool showPermissionLoadState(const PermissionPageFrame &frame, bool loading, bool loadFailed)
{
    if (loadFailed)
        frame.stack->setCurrentWidget(frame.failed);
    else if (loading)
        frame.stack->setCurrentIndex(0);
    return loadFailed || loading;
}

void retranslatePermissionPageFrame(const PermissionPageFrame &frame, QWidget *page, const QString &title)
{
    const auto t = TeamTexts::of(page);
    if (auto *heading = frame.scaffold->findChild<QLabel *>(QStringLiteral("detailTitle")))
        heading->setText(title);
    frame.back->setToolTip(SettingsTexts::of(page)->adminBack());
    if (auto *message = frame.failed->findChild<QLabel *>())
        message->setText(t->permLoadFailed());
    if (frame.failed->retryButton())
        frame.failed->retryButton()->setText(t->teamRetry());
}

void showPermissionNotice(QWidget *page, const QString &text, bool failure)
{
    NoticeOptions options;
    if (failure)
        options.backgroundColor = Theme::mc(page).danger;
    showAppNotice(page, text, options);
}

} // namespace orvik
