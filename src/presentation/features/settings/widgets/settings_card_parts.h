#pragma once

#include "core/theme/theme_tokens.h"
#include "presentation/features/settings/widgets/settings_controls.h"
#include "presentation/shared/kit/text_direction.h"
#include "presentation/shared/theme/material_icon.h"

#include <QList>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <QWidget>

// The small parts the settings page's hand-made card bodies are built from.
namespace orvik {

inline MaterialIcon settingsIcon(const char *name, AppFonts::IconStyle style = AppFonts::IconStyle::regular)
{
    return MaterialIcon{QString::fromLatin1(name), style};
}

inline MaterialIcon settingsOutlined(const char *name)
{
    return settingsIcon(name, AppFonts::IconStyle::outlined);
}

// Each item of a drop-down reads in the direction of its own text.
class DirectedItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (const auto direction = ownTextDirection(option->text))
            option->direction = *direction;
        option->displayAlignment = Qt::AlignLeading | Qt::AlignVCenter;
    }
};

// A row of chips of which one is chosen.
struct SettingsChoiceRow {
    QWidget *box;
    QList<SettingsChip *> chips;
};

inline SettingsChoiceRow settingsChoiceRow(QWidget *parent, const QStringList &labels, const QString &keyPrefix,
                                           const QStringList &values)
{
    auto *box = new QWidget(parent);
    auto *wrap = new WrapLayout(box, tokens::space::xs, tokens::space::xs);
    QList<SettingsChip *> chips;
    for (int i = 0; i < labels.size(); ++i) {
        auto *chip = new SettingsChip(labels.at(i), false, box);
        chip->setObjectName(keyPrefix + values.at(i));
        wrap->addWidget(chip);
        chips << chip;
    }
    return {box, chips};
}

// A widget whose children stand in one column.
inline QWidget *settingsColumn(QWidget *parent, int spacing = tokens::space::xs)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return box;
}

inline QVBoxLayout *settingsColumnOf(QWidget *box)
{
    return static_cast<QVBoxLayout *>(box->layout());
}

} // namespace orvik
