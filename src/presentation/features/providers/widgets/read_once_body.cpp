#include "presentation/features/providers/widgets/read_once_body.h"

#include "core/theme/theme_tokens.h"
#include "presentation/shared/kit/controls.h"

#include <QLabel>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace orvik {

ReadOnceBody ReadOnceBody::build(QWidget *page, const QString &prefix, EmptyState::Args empty)
{
    ReadOnceBody parts;
    parts.body = new QWidget(page);
    parts.stack = new QStackedLayout(parts.body);
    auto *busy = new QWidget(parts.body);
    busy->setObjectName(prefix + QStringLiteral(":loading"));
    auto *centre = new QVBoxLayout(busy);
    centre->addWidget(
        new SpinnerView(tokens::size::spinnerPage, tokens::size::spinnerStroke, &RudodazaColors::brand, busy), 0,
        Qt::AlignCenter);
    parts.stack->addWidget(busy);

    // placeholders until the page sets its texts, so that the state makes its labels
    empty.title = QStringLiteral(" ");
    empty.message = QStringLiteral(" ");
    if (empty.onAction)
        empty.actionLabel = QStringLiteral(" ");
    parts.emptyState = new EmptyState(empty, parts.body);
    parts.emptyState->setObjectName(prefix + QStringLiteral(":empty"));
    parts.stack->addWidget(parts.emptyState);

    parts.scroll = new QScrollArea(parts.body);
    parts.scroll->setObjectName(prefix + QStringLiteral(":scroll"));
    parts.scroll->setWidgetResizable(true);
    parts.scroll->setFrameShape(QFrame::NoFrame);
    parts.stack->addWidget(parts.scroll);
    return parts;
}

void ReadOnceBody::setEmptyTexts(const QString &title, const QString &message) const
{
    emptyState->title()->setText(title);
    for (QLabel *label : emptyState->findChildren<QLabel *>())
        if (label != emptyState->title())
            label->setText(message);
}

AsyncIconButton *readOnceBackArrow(QWidget *page, const QString &name, std::function<QCoro::Task<>()> back)
{
    auto *arrow = new AsyncIconButton(MaterialIcon{QStringLiteral("arrow_back"), AppFonts::IconStyle::regular, true},
                                      std::move(back), QString(), page);
    arrow->setObjectName(name);
    return arrow;
}

} // namespace orvik
