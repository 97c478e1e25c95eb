#include "presentation/features/devices/widgets/device_card.h"

#include "core/theme/theme_tokens.h"
#include "l10n/app_localizations.h"
#include "presentation/features/devices/rules/device_labels.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/state_controls.h"
#include "presentation/shared/theme/theme.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace orvik {

namespace {

MaterialIcon glyph(const char *name)
{
    return MaterialIcon{QString::fromLatin1(name)};
}

void inkButton(QPushButton *button, QColor RudodazaColors::*ink)
{
    const RudodazaColors &colours = Theme::mc(button);
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; } QPushButton:disabled { color: %2; }")
                              .arg((colours.*ink).name(), colours.inkFaint.name()));
}

} // namespace

DeviceCard::DeviceCard(const DeviceGroup &group, const QStringList &people, const DeviceCardPlan &plan,
                       Callbacks callbacks, QWidget *parent)
    : QWidget(parent), plan_(plan)
{
    setObjectName(QStringLiteral("deviceCard:") + group.installKey);
    const auto l10n = AppLocalizations::of(parent);
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(tokens::space::md);

    auto *row = new QHBoxLayout;
    row->setSpacing(tokens::space::md);
    const DeviceRecord &holder = group.holder;
    const InkRole iconInk = holder.revoked ? &RudodazaColors::inkMuted
        : holder.blocked                  ? &RudodazaColors::danger
                                          : &RudodazaColors::brand;
    row->addWidget(new IconView(devicePlatformIcon(holder.platform), tokens::size::iconMd, iconInk, inner), 0,
                   Qt::AlignTop);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(tokens::space::micro);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(tokens::space::xs);
    auto *title = new DirectedText(deviceTitle(*l10n, group), inner, &RudodazaText::bodyStrong);
    title->setObjectName(QStringLiteral("deviceTitle"));
    title->setDirected(deviceTitleIsName(group));
    title->setMaxLines(1);
    titleRow->addWidget(title, 1);
    if (plan.thisDevice) {
        auto *chip = new StatusChip(l10n->devicesThisDevice(), Theme::mc(parent).brand, std::nullopt, inner);
        chip->setObjectName(QStringLiteral("deviceThisDevice"));
        titleRow->addWidget(chip, 0, Qt::AlignVCenter);
    }
    texts->addLayout(titleRow);
    if (!people.isEmpty()) {
        auto *line = new DirectedText(devicePeopleLine(*l10n, people), inner, &RudodazaText::meta, &RudodazaColors::inkSoft);
        line->setObjectName(QStringLiteral("devicePeople"));
        line->setDirected(false); // each name is isolated; the list reads in the page's direction
        texts->addWidget(line);
    }
    auto *detail = new DirectedText(deviceDetailLine(*l10n, group), inner, &RudodazaText::caption, &RudodazaColors::inkMuted);
    detail->setObjectName(QStringLiteral("deviceDetail"));
    detail->setDirected(false);
    texts->addWidget(detail);
    row->addLayout(texts, 1);

    if (plan.rename) {
        auto *rename = new TextButton(QString(), inner, glyph("edit"));
        rename->setObjectName(QStringLiteral("rename"));
        rename->setToolTip(l10n->devicesRename());
        rename->setAccessibleName(l10n->devicesRename());
        rename->setEnabled(plan.enabled && !plan.running);
        connect(rename, &QPushButton::clicked, this, [f = callbacks.rename] { if (f) f(); });
        row->addWidget(rename, 0, Qt::AlignTop);
    }
    if (plan.running) {
        auto *spinner = new SpinnerView(tokens::size::spinner, tokens::space::micro, &RudodazaColors::brand, inner);
        spinner->setObjectName(QStringLiteral("deviceRunning"));
        row->addWidget(spinner, 0, Qt::AlignTop);
    } else if (!plan.decision && plan.action != DeviceCardPlan::Action::none) {
        const bool remove = plan.action == DeviceCardPlan::Action::remove;
        auto *action = new TextButton(remove ? l10n->devicesRemove() : l10n->deviceAllowConfirm(), inner,
                                      glyph(remove ? "logout" : "undo"));
        action->setObjectName(remove ? QStringLiteral("remove") : QStringLiteral("allowAgain"));
        if (remove)
            inkButton(action, &RudodazaColors::danger); // otherwise the text button's own ink, readable in both themes
        action->setEnabled(plan.enabled);
        connect(action, &QPushButton::clicked, this,
                [f = remove ? callbacks.remove : callbacks.allowAgain] { if (f) f(); });
        row->addWidget(action, 0, Qt::AlignTop);
    }
    column->addLayout(row);

    if (plan.decision && !plan.running) {
        auto *buttons = new QHBoxLayout;
        buttons->setSpacing(tokens::space::xs);
        auto *approve = new PrimaryButton(l10n->deviceApproveConfirm(), inner, glyph("check"));
        approve->setTone(PrimaryButton::Tone::tonal);
        approve->setObjectName(QStringLiteral("approve"));
        approve->setEnabled(plan.enabled);
        connect(approve, &QPushButton::clicked, this, [f = callbacks.approve] { if (f) f(); });
        auto *remove = new TextButton(l10n->devicesRemove(), inner, glyph("logout"));
        remove->setObjectName(QStringLiteral("remove"));
        inkButton(remove, &RudodazaColors::danger);
        remove->setEnabled(plan.enabled);
        connect(remove, &QPushButton::clicked, this, [f = callbacks.remove] { if (f) f(); });
        buttons->addWidget(approve);
        buttons->addWidget(remove);
        buttons->addStretch(1);
        column->addLayout(buttons);
    } else if (!plan.running && plan.action == DeviceCardPlan::Action::none && !plan.decision && plan.ownDeviceNote) {
        auto *note = new DirectedText(l10n->devicesCannotRemoveOwn(), inner, &RudodazaText::caption,
                                      &RudodazaColors::inkMuted);
        note->setObjectName(QStringLiteral("deviceNote"));
        note->setDirected(false);
        column->addWidget(note);
    }

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new AppCard(inner, this));
}

QPushButton *DeviceCard::control(const QString &name) const
{
    return findChild<QPushButton *>(name);
}

DeviceCardGrid::DeviceCardGrid(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void DeviceCardGrid::setCards(const QList<QWidget *> &cards)
{
    for (QWidget *card : std::as_const(cards_))
        if (!cards.contains(card)) {
            card->hide(); // gone at once, deleted once the event that replaced it has ended
            card->deleteLater();
        }
    cards_ = cards;
    for (QWidget *card : std::as_const(cards_)) {
        card->setParent(this);
        card->show();
    }
    place();
    updateGeometry();
}

int DeviceCardGrid::heightForWidth(int width) const
{
    const int columns = deviceGridColumns(width);
    const int gap = tokens::space::inset;
    const int cellWidth = qMax(1, (width - gap * (columns - 1)) / columns);
    int height = 0;
    for (int start = 0; start < cards_.size(); start += columns) {
        int rowHeight = 0;
        for (int i = start; i < qMin(start + columns, int(cards_.size())); ++i) {
            QWidget *card = cards_.at(i);
            rowHeight = qMax(rowHeight, card->hasHeightForWidth() ? card->heightForWidth(cellWidth) : card->sizeHint().height());
        }
        height += rowHeight + (start > 0 ? gap : 0);
    }
    return height;
}

QSize DeviceCardGrid::sizeHint() const
{
    const int width = tokens::size::cardColumn;
    return QSize(width, heightForWidth(width));
}

QSize DeviceCardGrid::minimumSizeHint() const
{
    return QSize(0, 0);
}

void DeviceCardGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void DeviceCardGrid::place()
{
    const int width = this->width();
    columns_ = deviceGridColumns(width);
    const int gap = tokens::space::inset;
    const int cellWidth = qMax(1, (width - gap * (columns_ - 1)) / columns_);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    int y = 0;
    for (int start = 0; start < cards_.size(); start += columns_) {
        int rowHeight = 0;
        const int end = qMin(start + columns_, int(cards_.size()));
        for (int i = start; i < end; ++i) {
            QWidget *card = cards_.at(i);
            rowHeight = qMax(rowHeight, card->hasHeightForWidth() ? card->heightForWidth(cellWidth) : card->sizeHint().height());
        }
        for (int i = start; i < end; ++i) {
            const int slot = i - start;
            const int x = slot * (cellWidth + gap);
            cards_.at(i)->setGeometry(rtl ? width - x - cellWidth : x, y, cellWidth, rowHeight);
        }
        y += rowHeight + gap;
    }
    if (height() != heightForWidth(width))
        updateGeometry();
}

} // namespace orvik
