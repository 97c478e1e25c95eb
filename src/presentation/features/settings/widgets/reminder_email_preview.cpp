#include "presentation/features/settings/widgets/reminder_email_preview.h"

#include "core/theme/theme_tokens.h"
#include "l10n/app_localizations.h"
#include "presentation/features/settings/rules/picker_rules.h"
#include "presentation/features/settings/widgets/settings_controls.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/text_direction.h"
#include "presentation/shared/theme/theme.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace orvik {

ReminderEmailPreview::ReminderEmailPreview(QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(tokens::space::xs);
    box_ = new SettingsTintBox(&RudodazaColors::surfaceSunken, &RudodazaColors::border, tokens::radius::box, this);
    box_->setObjectName(QStringLiteral("emailPreview:box"));
    lines_ = new QVBoxLayout(box_);
    lines_->setContentsMargins(tokens::space::lg, tokens::space::lg, tokens::space::lg, tokens::space::xs);
    lines_->setSpacing(tokens::space::xs);
    column->addWidget(box_);
    auto *note = new DirectedText(AppLocalizations::of(parent ? parent : this)->emailPreviewNote(), this,
                                  &RudodazaText::meta, &RudodazaColors::inkSoft);
    note->setObjectName(QStringLiteral("emailPreview:note"));
    column->addWidget(note);
}

void ReminderEmailPreview::setCopy(const ReminderEmailCopy &copy)
{
    if (drawn_ && copy == shown_)
        return;
    drawn_ = true;
    shown_ = copy;
    while (QLayoutItem *item = lines_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    int n = 0;
    for (const EmailPreviewLine &line : emailPreviewLines(*AppLocalizations::of(this), copy)) {
        auto *label = new QLabel(line.text, box_);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setObjectName(QStringLiteral("emailPreview:line%1").arg(n++));
        label->setProperty("placeholder", line.placeholder);
        TextStyle style = Theme::mt(this).body;
        style.italic = line.placeholder;
        Theme::applyStyle(label, style, line.placeholder ? Theme::mc(this).inkMuted : Theme::mc(this).ink, line.text);
        // each line reads in the direction of its own words, whatever the page's
        if (const auto direction = ownTextDirection(line.text)) {
            label->setLayoutDirection(*direction);
            label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
        }
        lines_->addWidget(label);
    }
}

} // namespace orvik
