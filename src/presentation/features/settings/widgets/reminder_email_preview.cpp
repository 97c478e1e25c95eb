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
    auto *note = new DirectedText(QString(), this, &RudodazaText::meta, &RudodazaColors::inkSoft);
    note->setObjectName(QStringLiteral("emailPreview:note"));
    column->addWidget(note);
    (new Retranslation(this))->add([this, note](const AppLocalizations &t) {
        note->setText(t.emailPreviewNote());
        if (drawn_)
            draw();
    });
}

void ReminderEmailPreview::setCopy(const ReminderEmailCopy &copy)
{
    if (drawn_ && copy == shown_)
        return;
    drawn_ = true;
    shown_ = copy;
    draw();
}

void ReminderEmailPreview::draw()
{
    // the lines there are keep their labels: only a line more or fewer makes or removes one
    const QList<EmailPreviewLine> lines = emailPreviewLines(*AppLocalizations::of(this), shown_);
    while (lines_->count() > lines.size()) {
        QLayoutItem *item = lines_->takeAt(lines_->count() - 1);
        delete item->widget();
        delete item;
    }
    for (int n = 0; n < lines.size(); ++n) {
        const EmailPreviewLine &line = lines.at(n);
        QLabel *label = n < lines_->count() ? static_cast<QLabel *>(lines_->itemAt(n)->widget()) : nullptr;
        if (!label) {
            label = new QLabel(box_);
            label->setTextFormat(Qt::PlainText);
            label->setWordWrap(true);
            label->setObjectName(QStringLiteral("emailPreview:line%1").arg(n));
            lines_->addWidget(label);
        }
        label->setText(line.text);
        label->setProperty("placeholder", line.placeholder);
        TextStyle style = Theme::mt(this).body;
        style.italic = line.placeholder;
        Theme::applyStyle(label, style, line.placeholder ? Theme::mc(this).inkMuted : Theme::mc(this).ink, line.text);
        // each line reads in the direction of its own words, whatever the page's
        if (const auto direction = ownTextDirection(line.text)) {
            label->setLayoutDirection(*direction);
            label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
        } else {
            label->unsetLayoutDirection();
            label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        }
    }
}

} // namespace orvik
