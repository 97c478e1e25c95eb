#include "presentation/features/settings/widgets/setting_field.h"

#include "core/async/fire_and_forget.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_date.h"
#include "core/utils/digits.h"
#include "core/utils/text_input_formatters.h"
#include "l10n/app_localizations.h"
#include "presentation/features/settings/rules/setting_rules.h"
#include "presentation/features/settings/rules/setting_texts.h"
#include "presentation/features/settings/widgets/settings_controls.h"
#include "presentation/features/settings/widgets/timezone_picker_dialog.h"
#include "presentation/shared/kit/app_notice.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/text_direction.h"
#include "presentation/shared/theme/theme.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextOption>
#include <QToolButton>
#include <QValidator>
#include <QVBoxLayout>

namespace orvik {

namespace {

// Keeps a field within its limit of Unicode code points (QLineEdit's own limit counts UTF-16 units).
class CodePointCap : public QValidator {
public:
    CodePointCap(int maximum, QObject *parent) : QValidator(parent), maximum_(maximum) { }
    State validate(QString &input, int &) const override
    {
        return codePointCount(input) > maximum_ ? Invalid : Acceptable;
    }

private:
    int maximum_;
};

// The tappable field of the time-zone setting.
class TimezoneFieldButton : public QAbstractButton {
public:
    explicit TimezoneFieldButton(QWidget *parent) : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    void setZone(const QString &zone, const QString &notSet)
    {
        zone_ = zone;
        notSet_ = notSet;
        update();
    }
    QString shownText() const { return zone_.isEmpty() ? notSet_ : zone_; }
    QSize sizeHint() const override { return QSize(tokens::size::fieldHint, tokens::size::touchTarget); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const RudodazaColors &c = Theme::mc(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(hasFocus() ? c.brand : c.borderStrong,
                      hasFocus() ? tokens::stroke::focus : double(tokens::size::hairline)));
        p.setBrush(c.surface);
        p.drawRoundedRect(hairlineBox(rect()), tokens::radius::sm, tokens::radius::sm);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const int s = tokens::size::iconSm;
        const int pad = tokens::space::md;
        const QRect lead(rtl ? width() - pad - s : pad, (height() - s) / 2, s, s);
        const QRect trail(rtl ? pad : width() - pad - s, (height() - s) / 2, s, s);
        const QColor muted = isEnabled() ? c.inkMuted : c.inkFaint;
        MaterialIcon{QStringLiteral("calendar_today"), AppFonts::IconStyle::outlined}.icon(muted, s).paint(&p, lead);
        MaterialIcon{QStringLiteral("chevron_right"), AppFonts::IconStyle::regular, true}
            .icon(muted, s, layoutDirection())
            .paint(&p, trail);
        const QRect textBox = rect().adjusted(pad + s + pad, 0, -(pad + s + pad), 0);
        p.setFont(Theme::font(this, Theme::mt(this).body, shownText()));
        p.setPen(zone_.isEmpty() ? c.inkSoft : (isEnabled() ? c.ink : c.inkFaint));
        p.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeading, shownText());
    }

private:
    QString zone_;
    QString notSet_;
};

QString key(const SettingSpec &spec)
{
    return QStringLiteral("setting:") + spec.key;
}

void directLine(QWidget *editor, const QString &text)
{
    if (const auto direction = ownTextDirection(text))
        editor->setLayoutDirection(*direction);
    else
        editor->unsetLayoutDirection();
    // a multi-line box lays its paragraphs out by its document's own direction, not the widget's
    if (auto *area = qobject_cast<QPlainTextEdit *>(editor)) {
        const Qt::LayoutDirection direction = editor->layoutDirection();
        QTextOption option = area->document()->defaultTextOption();
        if (option.textDirection() != direction) {
            option.setTextDirection(direction);
            option.setAlignment((direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute);
            area->document()->setDefaultTextOption(option);
        }
    }
}

} // namespace

SettingField::SettingField(Args args, QWidget *parent)
    : QWidget(parent), args_(std::move(args)), texts_(new Retranslation(this))
{
    build();
    refresh();
    // the problems, the counter and the digits are worded again
    texts_->addOnSwitch([this](const AppLocalizations &) {
        refreshBoxText();
        refresh();
    });
}

void SettingField::refresh()
{
    if (refresh_)
        refresh_();
}

void SettingField::refreshBoxText()
{
    if (refreshBox_)
        refreshBox_();
}

void SettingField::build()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(tokens::space::xxs);
    QWidget *editor = nullptr;
    switch (args_.spec.kind) {
    case SettingKind::text:
    case SettingKind::multilineText: editor = buildText(); break;
    case SettingKind::integer: editor = buildNumber(); break;
    case SettingKind::hour: editor = buildHour(); break;
    case SettingKind::boolean: editor = buildSwitch(); break;
    case SettingKind::choice:
    case SettingKind::multiChoice:
    case SettingKind::weekdays: editor = buildChips(); break;
    case SettingKind::tags: editor = buildTags(); break;
    case SettingKind::timezone: editor = buildTimezone(); break;
    }
    column->addWidget(editor);
    if (args_.spec.kind != SettingKind::boolean && settingHelp(*AppLocalizations::of(this), args_.spec)) {
        DirectedText *help = settingsHelpLine(QString(), &RudodazaColors::inkSoft, this);
        texts_->add([this, help](const AppLocalizations &t) { help->setText(settingHelp(t, args_.spec).value_or(QString())); });
        column->addWidget(help);
    }
}

QWidget *SettingField::buildText()
{
    const SettingSpec &spec = args_.spec;
    const bool phone = spec.key == QStringLiteral("clinicPhone");
    const bool email = spec.key == QStringLiteral("emailReplyTo");
    auto *box = new QWidget(this);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(tokens::space::micro);
    AppTextField::Args fieldArgs;
    fieldArgs.name = QStringLiteral("setting_") + spec.key;
    fieldArgs.label = args_.showLabel ? QStringLiteral(" ") : QString();
    fieldArgs.maxLines = spec.kind == SettingKind::multilineText ? 3 : 1;
    fieldArgs.inputHints = phone ? Qt::ImhDialableCharactersOnly : email ? Qt::ImhEmailCharactersOnly : Qt::ImhNone;
    if (phone || email)
        fieldArgs.textDirection = Qt::LeftToRight;
    auto *field = new AppTextField(fieldArgs, box);
    field->setObjectName(key(spec));
    labelField(field);
    column->addWidget(field);
    auto *counter = settingsHelpLine(QString(), &RudodazaColors::inkMuted, box);
    counter->setVisible(false);
    column->addWidget(counter, 0, Qt::AlignTrailing);
    if (spec.maxChars && field->lineEdit())
        field->lineEdit()->setValidator(new CodePointCap(*spec.maxChars, field->lineEdit()));

    auto show = [this, field, counter, phone, email, spec] {
        const auto catalogue = AppLocalizations::of(this);
        const QString text = field->text();
        if (!phone && !email)
            directLine(field->editor(), text);
        field->setError(settingTextProblem(*catalogue, spec, text).value_or(QString()));
        const auto count = spec.maxChars
            ? nearCapCounter(isPersian(*catalogue), codePointCount(text), *spec.maxChars)
            : std::nullopt;
        counter->setText(count.value_or(QString()));
        counter->setVisible(count.has_value());
    };
    bindBox(field, show, [field, spec](const QString &typed) {
        QString text = typed;
        if (spec.maxChars && field->textEdit() && codePointCount(text) > *spec.maxChars) {
            // a multi-line field has no validator: the text is cut back to its cap
            QString cut;
            for (char32_t u : text.toUcs4().first(*spec.maxChars))
                cut += QString::fromUcs4(&u, 1);
            field->setText(cut);
            field->textEdit()->moveCursor(QTextCursor::End);
            text = cut;
        }
        return text;
    });
    return box;
}

void SettingField::bindBox(AppTextField *field, std::function<void()> show, std::function<QString(const QString &)> typed)
{
    connect(field, &AppTextField::changed, this, [this, show, typed](const QString &text) {
        const QString kept = typed(text);
        show();
        if (args_.onBoxText)
            args_.onBoxText(kept);
    });
    refreshBox_ = [this, field, show] {
        const QString text = args_.boxText ? args_.boxText() : args_.value().toString();
        if (field->text() != text)
            field->setText(text);
        show();
    };
    refreshBox_();
    refresh_ = [this, field] { field->setEnabled(args_.enabled()); };
}

QWidget *SettingField::buildNumber()
{
    const SettingSpec &spec = args_.spec;
    AppTextField::Args fieldArgs;
    fieldArgs.name = QStringLiteral("setting_") + spec.key;
    fieldArgs.label = args_.showLabel ? QStringLiteral(" ") : QString();
    fieldArgs.inputHints = Qt::ImhDigitsOnly;
    fieldArgs.latinDigits = true;
    if (spec.key == QStringLiteral("dailyProductionGoal") && !args_.currencySymbol.isEmpty()) {
        if (args_.currencyAfter)
            fieldArgs.suffixText = QLatin1Char(' ') + args_.currencySymbol;
        else
            fieldArgs.prefixText = args_.currencySymbol + QLatin1Char(' ');
    }
    auto *field = new AppTextField(fieldArgs, this);
    field->setObjectName(key(spec));
    labelField(field);
    auto show = [this, field, spec] {
        field->setError(settingNumberProblem(*AppLocalizations::of(this), spec, field->text()).value_or(QString()));
    };
    bindBox(field, show, [](const QString &typed) { return typed; });
    return field;
}

QWidget *SettingField::buildHour()
{
    const SettingSpec &spec = args_.spec;
    auto *box = new QWidget(this);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(tokens::space::tight);
    if (args_.showLabel)
        column->addWidget(caption(box));
    auto *row = new QHBoxLayout;
    row->setSpacing(tokens::space::xs);
    row->addWidget(
        new IconView(MaterialIcon{QStringLiteral("schedule")}, tokens::size::iconSm, &RudodazaColors::inkMuted, box));
    auto *combo = new QComboBox(box);
    combo->setObjectName(key(spec));
    combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row->addWidget(combo, 1);
    column->addLayout(row);
    connect(combo, &QComboBox::activated, this, [this, combo](int index) {
        if (args_.onChanged)
            args_.onChanged(combo->itemData(index));
    });
    refresh_ = [this, combo, spec] {
        const QVariant value = args_.value();
        const bool persian = isPersian(*AppLocalizations::of(this));
        const QList<qint64> items = hourItems(spec, value);
        QSignalBlocker quiet(combo);
        combo->clear();
        for (qint64 h : items)
            combo->addItem(hourLabel(persian, h), QVariant::fromValue(h));
        bool whole = false;
        const qint64 current = value.toLongLong(&whole);
        const qint64 chosen = whole ? current : spec.min.value_or(0);
        combo->setCurrentIndex(static_cast<int>(items.indexOf(chosen)));
        combo->setEnabled(args_.enabled());
    };
    return box;
}

QWidget *SettingField::buildSwitch()
{
    const SettingSpec &spec = args_.spec;
    const bool subtitled = args_.showLabel && settingHelp(*AppLocalizations::of(this), spec);
    auto *row = new SwitchRow(QString(), subtitled ? QStringLiteral(" ") : QString(), std::nullopt, this);
    texts_->add([this, row, subtitled](const AppLocalizations &t) {
        const auto help = settingHelp(t, args_.spec);
        const QString label = settingLabel(t, args_.spec);
        row->title()->setText(args_.showLabel ? label : help.value_or(label));
        if (subtitled)
            row->subtitle()->setText(help.value_or(QString()));
    });
    row->toggle()->setObjectName(key(spec));
    connect(row->toggle(), &QAbstractButton::clicked, this, [this](bool on) {
        if (args_.onChanged)
            args_.onChanged(on);
    });
    refresh_ = [this, row] {
        QSignalBlocker quiet(row->toggle());
        row->toggle()->setChecked(args_.value().toBool());
        row->toggle()->setEnabled(args_.enabled());
    };
    return row;
}

QWidget *SettingField::buildChips()
{
    const SettingSpec &spec = args_.spec;
    auto *box = new QWidget(this);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(tokens::space::tight);
    if (args_.showLabel)
        column->addWidget(caption(box));
    auto *chipsBox = new QWidget(box);
    auto *chips = new WrapLayout(chipsBox, tokens::space::xs, tokens::space::xs);
    column->addWidget(chipsBox);

    struct Chip {
        QString option;
        SettingsChip *button;
    };
    auto list = std::make_shared<QList<Chip>>();
    if (spec.kind == SettingKind::weekdays) {
        for (int day : AppDate::weekdayOrder(isPersian(*AppLocalizations::of(this)))) {
            auto *chip = new SettingsChip(QString(), true, chipsBox);
            chip->setObjectName(key(spec) + QLatin1Char(':') + QString::number(day));
            chips->addWidget(chip);
            list->append({QString::number(day), chip});
            connect(chip, &QAbstractButton::clicked, this, [this, day] {
                const QList<int> order = AppDate::weekdayOrder(isPersian(*AppLocalizations::of(this)));
                QList<int> selected = selectedWeekdays(args_.value());
                const auto next = toggleWeekday(order, selected, day);
                if (!next) {
                    showAppNotice(this, AppLocalizations::of(this)->settingProblemNoDay());
                    refresh();
                    return;
                }
                QVariantList value;
                for (int d : *next)
                    value << d;
                if (args_.onChanged)
                    args_.onChanged(value);
                refresh();
            });
        }
    } else {
        const bool multi = spec.kind == SettingKind::multiChoice;
        for (const QString &option : spec.options) {
            auto *chip = new SettingsChip(QString(), multi, chipsBox);
            chip->setObjectName(key(spec) + QLatin1Char(':') + option);
            chips->addWidget(chip);
            list->append({option, chip});
            connect(chip, &QAbstractButton::clicked, this, [this, option, multi, spec] {
                if (args_.onChanged) {
                    if (multi)
                        args_.onChanged(toggleOption(spec.options, args_.value().toStringList(), option));
                    else
                        args_.onChanged(option);
                }
                refresh();
            });
        }
    }
    texts_->add([this, list, chips, spec](const AppLocalizations &t) {
        if (spec.kind != SettingKind::weekdays) {
            for (const Chip &chip : *list)
                chip.button->setText(settingOptionLabel(t, spec, chip.option));
            return;
        }
        // the week starts where the language's week does: the same chips, laid out again in that order
        while (QLayoutItem *item = chips->takeAt(0))
            delete item;
        for (int day : AppDate::weekdayOrder(isPersian(t)))
            for (const Chip &chip : *list)
                if (chip.option == QString::number(day)) {
                    chip.button->setText(weekdayLabel(t, day));
                    chips->addWidget(chip.button);
                }
    });
    refresh_ = [this, list, spec] {
        const QVariant value = args_.value();
        QStringList selected;
        if (spec.kind == SettingKind::weekdays) {
            for (int d : selectedWeekdays(value))
                selected << QString::number(d);
        } else if (spec.kind == SettingKind::multiChoice) {
            selected = value.toStringList();
        } else {
            selected = {value.toString()};
        }
        for (const Chip &chip : *list) {
            chip.button->setChecked(selected.contains(chip.option));
            chip.button->setEnabled(args_.enabled());
            chip.button->updateGeometry();
        }
    };
    return box;
}

QWidget *SettingField::buildTags()
{
    const SettingSpec &spec = args_.spec;
    auto *box = new QWidget(this);
    box->setObjectName(key(spec));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(tokens::space::tight);
    if (args_.showLabel)
        column->addWidget(caption(box));
    auto *chipsBox = new QWidget(box);
    auto *chips = new WrapLayout(chipsBox, tokens::space::xs, tokens::space::xs);
    column->addWidget(chipsBox);

    auto *entryRow = new QWidget(box);
    auto *row = new QHBoxLayout(entryRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(tokens::space::xs);
    AppTextField::Args entryArgs;
    entryArgs.name = QStringLiteral("settingTagEntry_") + spec.key;
    auto *entry = new AppTextField(entryArgs, entryRow);
    entry->setObjectName(key(spec) + QStringLiteral(":entry"));
    row->addWidget(entry, 1, Qt::AlignTop);
    auto *add = new TextButton(QString(), entryRow);
    texts_->add([entry, add](const AppLocalizations &t) {
        entry->setHint(t.settingTagHint());
        add->setText(t.settingTagAdd());
    });
    add->setObjectName(key(spec) + QStringLiteral(":add"));
    row->addWidget(add, 0, Qt::AlignTop);
    column->addWidget(entryRow);

    const bool keepOne = spec.key == QStringLiteral("operatories");
    auto shownTags = std::make_shared<QStringList>();
    auto enabledShown = std::make_shared<std::optional<bool>>();

    auto showProblem = [this, entry] {
        const QString typed = entry->text();
        directLine(entry->editor(), typed);
        if (typed.trimmed().isEmpty()) {
            entry->setError(QString());
            return;
        }
        const auto [problem, text] = checkNewTag(args_.value().toStringList(), typed);
        Q_UNUSED(text);
        entry->setError(problem ? tagProblemText(*AppLocalizations::of(this), *problem) : QString());
    };
    auto submit = [this, entry, showProblem] {
        const QString typed = entry->text();
        if (typed.trimmed().isEmpty()) {
            entry->setText(QString());
            if (args_.onBoxText)
                args_.onBoxText(QString());
            return;
        }
        const QStringList tags = args_.value().toStringList();
        const auto [problem, text] = checkNewTag(tags, typed);
        if (problem) {
            showProblem();
            return;
        }
        entry->setText(QString());
        if (args_.onBoxText)
            args_.onBoxText(QString());
        if (args_.onChanged)
            args_.onChanged(tags + QStringList{text});
    };
    connect(entry, &AppTextField::changed, this, [this, showProblem](const QString &text) {
        showProblem();
        if (args_.onBoxText)
            args_.onBoxText(text);
    });
    connect(entry, &AppTextField::submitted, this, submit);
    connect(add, &QPushButton::clicked, this, submit);

    refreshBox_ = [this, entry, showProblem] {
        const QString text = args_.boxText ? args_.boxText() : QString();
        if (entry->text() != text)
            entry->setText(text);
        showProblem();
    };
    refreshBox_();
    struct TagChip {
        QString tag;
        DirectedText *text;
        QToolButton *remove;
    };
    auto tagChips = std::make_shared<QList<TagChip>>();
    auto wordTags = [this, tagChips, spec](const AppLocalizations &t) {
        const bool persian = isPersian(t);
        for (const TagChip &chip : *tagChips) {
            chip.text->setText(persian ? faDigits(settingOptionLabel(t, spec, chip.tag)) : chip.tag);
            if (chip.remove) {
                chip.remove->setToolTip(t.settingTagRemove(chip.tag).toHtmlEscaped());
                chip.remove->setAccessibleName(t.settingTagRemove(chip.tag));
            }
        }
    };
    texts_->addOnSwitch(wordTags);
    refresh_ = [this, chipsBox, chips, entryRow, keepOne, shownTags, enabledShown, spec, tagChips, wordTags] {
        const QStringList tags = args_.value().toStringList();
        const bool enabled = args_.enabled();
        entryRow->setVisible(enabled);
        if (tags == *shownTags && *enabledShown == enabled)
            return;
        *shownTags = tags;
        *enabledShown = enabled;
        while (QLayoutItem *item = chips->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        tagChips->clear();
        const bool removable = enabled && !(keepOne && tags.size() <= 1);
        for (int i = 0; i < tags.size(); ++i) {
            const QString tag = tags.at(i);
            auto *chip = new QWidget(chipsBox);
            chip->setObjectName(QStringLiteral("setting:%1:%2").arg(spec.key, tag));
            auto *chipRow = new QHBoxLayout(chip);
            chip->setFixedHeight(tokens::size::chip);
            chipRow->setContentsMargins(tokens::space::md, 0, removable ? tokens::space::micro : tokens::space::md, 0);
            chipRow->setSpacing(tokens::space::micro);
            auto *text = new DirectedText(QString(), chip, &RudodazaText::chip,
                                          enabled ? &RudodazaColors::ink : &RudodazaColors::inkFaint);
            chipRow->addWidget(text, 0, Qt::AlignVCenter);
            QToolButton *remove = nullptr;
            if (removable) {
                remove = new QToolButton(chip);
                remove->setObjectName(QStringLiteral("setting:%1:%2:remove").arg(spec.key, tag));
                styleIcon(remove, MaterialIcon{QStringLiteral("close")}, &RudodazaColors::inkMuted, tokens::size::iconXs);
                remove->setAutoRaise(true);
                connect(remove, &QToolButton::clicked, this, [this, tag] {
                    QStringList next = args_.value().toStringList();
                    next.removeOne(tag);
                    if (args_.onChanged)
                        args_.onChanged(next);
                });
                chipRow->addWidget(remove);
            }
            chip->setAutoFillBackground(true);
            QPalette ground = chip->palette();
            ground.setColor(QPalette::Window, Theme::mc(this).surfaceSunken);
            chip->setPalette(ground);
            chips->addWidget(chip);
            tagChips->append({tag, text, remove});
        }
        wordTags(*AppLocalizations::of(this));
        chipsBox->updateGeometry();
    };
    return box;
}

QWidget *SettingField::buildTimezone()
{
    const SettingSpec &spec = args_.spec;
    auto *box = new QWidget(this);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(tokens::space::tight);
    if (args_.showLabel)
        column->addWidget(caption(box));
    auto *button = new TimezoneFieldButton(box);
    button->setObjectName(key(spec));
    column->addWidget(button);
    connect(button, &QAbstractButton::clicked, this,
            [this] { fireAndForget(pickTimezone(), QStringLiteral("Settings"), QStringLiteral("time zone pick")); });
    refresh_ = [this, button] {
        button->setZone(args_.value().toString().trimmed(), AppLocalizations::of(this)->settingTimezoneNotSet());
        button->setEnabled(args_.enabled());
        button->setAccessibleName(button->shownText());
    };
    return box;
}

void SettingField::labelField(AppTextField *field)
{
    if (args_.showLabel)
        texts_->add([this, field](const AppLocalizations &t) { field->setLabel(settingLabel(t, args_.spec)); });
}

QLabel *SettingField::caption(QWidget *parent)
{
    QLabel *label = settingsCaption(QString(), parent);
    texts_->add([this, label](const AppLocalizations &t) { label->setText(settingLabel(t, args_.spec)); });
    return label;
}

QCoro::Task<> SettingField::pickTimezone()
{
    QPointer<SettingField> self(this);
    auto picking = TimezonePickerDialog::ask(this, args_.value().toString().trimmed(), args_.deviceZone);
    const std::optional<QString> zone = co_await std::move(picking);
    if (!self || !zone)
        co_return;
    if (args_.onChanged)
        args_.onChanged(*zone);
    refresh();
}

} // namespace orvik
