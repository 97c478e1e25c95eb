#include "presentation/features/setup/widgets/setup_steps.h"

#include "core/theme/theme_tokens.h"
#include "core/utils/app_date.h"
#include "core/utils/digits.h"
#include "core/utils/text_input_formatters.h"
#include "domain/catalogs/procedure_catalog.h"
#include "domain/settings/settings_schema.h"
#include "l10n/app_localizations.h"
#include "presentation/features/settings/rules/setting_rules.h"
#include "presentation/features/settings/widgets/settings_controls.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/segmented_choice.h"
#include "presentation/shared/kit/text_direction.h"
#include "presentation/shared/theme/theme.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QValidator>
#include <QVBoxLayout>

namespace orvik {

namespace {

// Keeps a single-line field within its key's limit of Unicode code points (QLineEdit's own limit counts UTF-16
// units).
class SetupCodePointCap : public QValidator {
public:
    SetupCodePointCap(int maximum, QObject *parent) : QValidator(parent), maximum_(maximum) { }
    State validate(QString &input, int &) const override
    {
        return codePointCount(input) > maximum_ ? Invalid : Acceptable;
    }

private:
    int maximum_;
};

int capOf(const QString &key)
{
    return SettingsSchema::byKey(key).maxChars.value_or(0);
}

// The text cut back to the cap, for the multi-line field, which has no validator.
QString cutToCap(const QString &text, int cap)
{
    if (cap <= 0 || codePointCount(text) <= cap)
        return text;
    QString cut;
    for (const char32_t u : text.toUcs4().first(cap))
        cut += QString::fromUcs4(&u, 1);
    return cut;
}

AppTextField *capField(const QString &key, const MaterialIcon &icon, int lines, Qt::InputMethodHints hints,
                       std::optional<Qt::LayoutDirection> direction, QWidget *parent)
{
    AppTextField::Args args;
    args.name = QStringLiteral("setup_") + key;
    args.prefixIcon = icon;
    args.maxLines = lines;
    args.inputHints = hints;
    args.textDirection = direction;
    auto *field = new AppTextField(args, parent);
    field->setObjectName(QStringLiteral("setup:") + key);
    if (field->lineEdit())
        field->lineEdit()->setValidator(new SetupCodePointCap(capOf(key), field->lineEdit()));
    return field;
}

DirectedText *counterLine(QWidget *parent)
{
    auto *counter = new DirectedText(QString(), parent, &RudodazaText::meta, &RudodazaColors::inkMuted);
    counter->setVisible(false);
    return counter;
}

// The near-cap counter of a field's text.
void showCounter(DirectedText *counter, const QString &key, const QString &text, bool persian)
{
    const std::optional<QString> count = nearCapCounter(persian, codePointCount(text), capOf(key));
    counter->setText(count.value_or(QString()));
    counter->setVisible(count.has_value());
}

// Shows the form's text unless the field already holds it (so typing keeps its caret), in the text's own
// direction unless the field has a fixed one.
void showText(AppTextField *field, const QString &text, bool ownDirection)
{
    if (field->text() != text) {
        const QSignalBlocker quiet(field);
        field->setText(text);
        if (field->textEdit())
            field->textEdit()->moveCursor(QTextCursor::End);
    }
    if (!ownDirection)
        return;
    if (const auto direction = ownTextDirection(text))
        field->editor()->setLayoutDirection(*direction);
    else
        field->editor()->unsetLayoutDirection();
}

QLabel *errorLine(QWidget *parent, const QString &name)
{
    QLabel *line = styledLabel(parent, QString(), &RudodazaText::meta, &RudodazaColors::danger);
    line->setObjectName(name);
    line->setVisible(false);
    return line;
}

void showLine(QLabel *line, const QString &text)
{
    line->setText(text);
    line->setVisible(!text.isEmpty());
}

QWidget *wrapRow(QWidget *parent, WrapLayout *&layout)
{
    auto *box = new QWidget(parent);
    layout = new WrapLayout(box, tokens::space::xs, tokens::space::xs);
    return box;
}

} // namespace

// --- SetupHourField ---

SetupHourField::SetupHourField(const QString &key, QWidget *parent) : QWidget(parent), key_(key)
{
    setObjectName(QStringLiteral("setupHour:") + key);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(tokens::space::xxs);
    label_ = styledLabel(this, QString(), &RudodazaText::label, &RudodazaColors::inkSoft, false);
    column->addWidget(label_);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(tokens::space::xs);
    row->addWidget(
        new IconView(MaterialIcon{QStringLiteral("schedule")}, tokens::size::iconSm, &RudodazaColors::inkSoft, this));
    combo_ = new FieldDropDown(this);
    combo_->setObjectName(QStringLiteral("setupHourBox:") + key);
    combo_->setMinimumHeight(tokens::size::control);
    combo_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row->addWidget(combo_, 1);
    column->addLayout(row);
    label_->setBuddy(combo_);
    connect(combo_, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < shownChoices_.size())
            emit chosen(shownChoices_.at(index));
    });
}

void SetupHourField::setLabel(const QString &label)
{
    label_->setText(label);
    combo_->setAccessibleName(label);
}

void SetupHourField::setHour(int hour, bool persian)
{
    const QList<int> choices = setupHourChoices(key_, hour);
    if (choices != shownChoices_ || persian != persian_) {
        const QSignalBlocker quiet(combo_);
        combo_->clear();
        for (const int h : choices)
            combo_->addItem(hourLabel(persian, h), h);
        shownChoices_ = choices;
        persian_ = persian;
    }
    hour_ = hour;
    const QSignalBlocker quiet(combo_);
    combo_->setCurrentIndex(int(shownChoices_.indexOf(hour)));
}

// --- SetupClinicStep ---

SetupClinicStep::SetupClinicStep(QWidget *parent) : SetupStepFrame(parent)
{
    setObjectName(QStringLiteral("setupStep0"));
    struct Spec {
        const char *key;
        const char *icon;
        int lines;
        Qt::InputMethodHints hints;
        std::optional<Qt::LayoutDirection> direction;
    };
    const Spec specs[] = {
        {"clinicName", "local_hospital", 1, Qt::ImhNone, std::nullopt},
        {"clinicPhone", "phone", 1, Qt::ImhDialableCharactersOnly, Qt::LeftToRight},
        {"clinicAddress", "location_on", 2, Qt::ImhNone, std::nullopt},
    };
    bool first = true;
    for (const Spec &spec : specs) {
        const QString key = QString::fromLatin1(spec.key);
        if (!first)
            body()->addSpacing(tokens::space::lg);
        first = false;
        AppTextField *field =
            capField(key, MaterialIcon{QString::fromLatin1(spec.icon)}, spec.lines, spec.hints, spec.direction, this);
        DirectedText *counter = counterLine(this);
        body()->addWidget(field);
        body()->addWidget(counter, 0, Qt::AlignTrailing);
        fields_.insert(key, field);
        counters_.insert(key, counter);
        const bool multi = spec.lines > 1;
        connect(field, &AppTextField::changed, this, [this, field, key, multi](const QString &typed) {
            QString text = typed;
            if (multi && codePointCount(text) > capOf(key)) {
                text = cutToCap(text, capOf(key));
                const QSignalBlocker quiet(field);
                field->setText(text);
                field->textEdit()->moveCursor(QTextCursor::End);
            }
            emit fieldChanged(key, text);
        });
        connect(field, &AppTextField::submitted, this, &SetupClinicStep::submitted);
    }
}

void SetupClinicStep::retranslate(const AppLocalizations &texts)
{
    setTitle(texts.setupClinicTitle());
    setSubtitle(texts.setupClinicSubtitle());
    fields_.value(QStringLiteral("clinicName"))->setLabel(texts.setupClinicName());
    fields_.value(QStringLiteral("clinicPhone"))->setLabel(texts.setupClinicPhone());
    fields_.value(QStringLiteral("clinicAddress"))->setLabel(texts.setupClinicAddress());
}

void SetupClinicStep::render(const SetupWizardState &state, const AppLocalizations &texts)
{
    const bool persian = isPersian(texts);
    const QMap<QString, QString> values{{QStringLiteral("clinicName"), state.form.clinicName},
                                        {QStringLiteral("clinicPhone"), state.form.phone},
                                        {QStringLiteral("clinicAddress"), state.form.address}};
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        AppTextField *field = fields_.value(it.key());
        showText(field, it.value(), it.key() != QLatin1String("clinicPhone"));
        field->setError(setupRefusedText(texts, state.refused, it.key()));
        showCounter(counters_.value(it.key()), it.key(), it.value(), persian);
    }
}

// --- SetupChairsStep ---

SetupChairsStep::SetupChairsStep(QWidget *parent) : SetupStepFrame(parent)
{
    setObjectName(QStringLiteral("setupStep1"));
    WrapLayout *row = nullptr;
    body()->addWidget(wrapRow(this, row));
    for (int n = 1; n <= kSetupMaxChipChairs; ++n) {
        auto *chip = new SetupChoiceChip(QString::number(n), row->parentWidget());
        chip->setObjectName(QStringLiteral("setupChairs:%1").arg(n));
        row->addWidget(chip);
        connect(chip, &QAbstractButton::clicked, this, [this, n] { emit chairsPicked(n); });
        chips_ << chip;
    }
    body()->addSpacing(tokens::space::xl);
    currency_ = capField(QStringLiteral("currencySymbol"), MaterialIcon{QStringLiteral("payments")}, 1, Qt::ImhNone,
                         std::nullopt, this);
    counter_ = counterLine(this);
    body()->addWidget(currency_);
    body()->addWidget(counter_, 0, Qt::AlignTrailing);
    connect(currency_, &AppTextField::changed, this, &SetupChairsStep::currencyChanged);
    connect(currency_, &AppTextField::submitted, this, &SetupChairsStep::submitted);
}

void SetupChairsStep::retranslate(const AppLocalizations &texts)
{
    setTitle(texts.setupChairsTitle());
    setSubtitle(texts.setupChairsSubtitle());
    currency_->setLabel(texts.setupCurrencyLabel());
    currency_->setHelper(texts.setupCurrencyHelp());
    for (int n = 1; n <= chips_.size(); ++n) {
        SetupChoiceChip *chip = chips_.at(n - 1);
        chip->setText(localDigits(QString::number(n), isPersian(texts)));
        chip->setAccessibleName(chip->text());
        chip->updateGeometry();
    }
}

void SetupChairsStep::render(const SetupWizardState &state, const AppLocalizations &texts)
{
    // setChecked reports no tap; the chips animate on their toggle
    for (int n = 1; n <= chips_.size(); ++n)
        chips_.at(n - 1)->setChecked(state.form.chairs == n);
    showText(currency_, state.form.currency, true);
    currency_->setError(setupRefusedText(texts, state.refused, QStringLiteral("currencySymbol")));
    showCounter(counter_, QStringLiteral("currencySymbol"), state.form.currency, isPersian(texts));
}

// --- SetupHoursStep ---

SetupHoursStep::SetupHoursStep(QWidget *parent) : SetupStepFrame(parent)
{
    setObjectName(QStringLiteral("setupStep2"));
    body()->addWidget(wrapRow(this, dayRow_));
    for (int day = 1; day <= 7; ++day) {
        auto *chip = new SetupChoiceChip(QString(), dayRow_->parentWidget());
        chip->setObjectName(QStringLiteral("setupDay:%1").arg(day));
        connect(chip, &QAbstractButton::clicked, this,
                [this, day] { emit workingDaysChanged(toggled(shownDays_, day)); });
        days_ << chip;
    }
    noDay_ = errorLine(this, QStringLiteral("setupNoDay"));
    body()->addSpacing(tokens::space::xs);
    body()->addWidget(noDay_);
    body()->addSpacing(tokens::space::lg);

    const auto field = [this](SetupHour hour) {
        auto *f = new SetupHourField(setupHourKey(hour), this);
        connect(f, &SetupHourField::chosen, this, [this, hour](int value) { emit hourChanged(hour, value); });
        return f;
    };
    auto *firstRow = new QHBoxLayout;
    firstRow->setContentsMargins(0, 0, 0, 0);
    firstRow->setSpacing(tokens::space::md);
    opens_ = field(SetupHour::opens);
    breakStart_ = field(SetupHour::morningEnd);
    closesFirstRow_ = field(SetupHour::closes);
    closesFirstRow_->setObjectName(QStringLiteral("setupHour:dayEndHour:first"));
    firstRow->addWidget(opens_, 1);
    firstRow->addWidget(breakStart_, 1);
    firstRow->addWidget(closesFirstRow_, 1);
    body()->addLayout(firstRow);
    body()->addSpacing(tokens::space::md);

    twoShifts_ = new SwitchRow(QString(), QStringLiteral(" "), std::nullopt, this);
    twoShifts_->setObjectName(QStringLiteral("setupTwoShifts"));
    twoShifts_->toggle()->setObjectName(QStringLiteral("setupTwoShiftsSwitch"));
    connect(twoShifts_->toggle(), &QAbstractButton::clicked, this, [this](bool on) { emit twoShiftsSwitched(on); });
    body()->addWidget(twoShifts_);

    secondRow_ = new QWidget(this);
    auto *second = new QHBoxLayout(secondRow_);
    second->setContentsMargins(0, tokens::space::md, 0, 0);
    second->setSpacing(tokens::space::md);
    afternoon_ = new SetupHourField(setupHourKey(SetupHour::afternoonStart), secondRow_);
    connect(afternoon_, &SetupHourField::chosen, this,
            [this](int value) { emit hourChanged(SetupHour::afternoonStart, value); });
    closesSecondRow_ = new SetupHourField(setupHourKey(SetupHour::closes), secondRow_);
    connect(closesSecondRow_, &SetupHourField::chosen, this,
            [this](int value) { emit hourChanged(SetupHour::closes, value); });
    second->addWidget(afternoon_, 1);
    second->addWidget(closesSecondRow_, 1);
    body()->addWidget(secondRow_);

    problem_ = errorLine(this, QStringLiteral("setupHoursProblem"));
    body()->addSpacing(tokens::space::xs);
    body()->addWidget(problem_);
}

void SetupHoursStep::retranslate(const AppLocalizations &texts)
{
    setTitle(texts.setupHoursTitle());
    setSubtitle(texts.setupHoursSubtitle());
    // the chips in the language's order: Saturday first in Persian, Sunday first in English
    const QList<int> order = AppDate::weekdayOrder(isPersian(texts));
    if (order != dayOrder_) {
        while (QLayoutItem *item = dayRow_->takeAt(0))
            delete item;
        for (const int day : order)
            dayRow_->addWidget(days_.at(day - 1));
        dayOrder_ = order;
        // the focus chain follows the reading order
        for (int i = 1; i < order.size(); ++i)
            QWidget::setTabOrder(days_.at(order.at(i - 1) - 1), days_.at(order.at(i) - 1));
    }
    for (int day = 1; day <= days_.size(); ++day) {
        days_.at(day - 1)->setText(setupWeekdayLabel(texts, day));
        days_.at(day - 1)->setAccessibleName(days_.at(day - 1)->text());
        days_.at(day - 1)->updateGeometry();
    }
    noDay_->setText(texts.setupPickADay());
    breakStart_->setLabel(texts.setupBreakAt());
    closesFirstRow_->setLabel(texts.setupCloses());
    afternoon_->setLabel(texts.setupAfternoon());
    closesSecondRow_->setLabel(texts.setupCloses());
    twoShifts_->title()->setText(texts.setupTwoShifts());
    twoShifts_->subtitle()->setText(texts.setupTwoShiftsLine());
    twoShifts_->toggle()->setAccessibleName(texts.setupTwoShifts());
}

QList<SetupChoiceChip *> SetupHoursStep::daysInOrder() const
{
    QList<SetupChoiceChip *> out;
    for (const int day : dayOrder_)
        out << days_.at(day - 1);
    return out;
}

SetupHourField *SetupHoursStep::hourField(SetupHour hour) const
{
    switch (hour) {
    case SetupHour::opens: return opens_;
    case SetupHour::morningEnd: return breakStart_;
    case SetupHour::afternoonStart: return afternoon_;
    case SetupHour::closes: return secondRow_->isVisibleTo(this) ? closesSecondRow_ : closesFirstRow_;
    }
    return nullptr;
}

void SetupHoursStep::render(const SetupWizardState &state, const AppLocalizations &texts)
{
    const SetupWizardForm &form = state.form;
    const bool persian = isPersian(texts);
    shownDays_ = form.workingDays;
    for (int day = 1; day <= days_.size(); ++day)
        days_.at(day - 1)->setChecked(form.workingDays.contains(day));
    noDay_->setVisible(form.workingDays.isEmpty());
    opens_->setLabel(form.twoShifts ? texts.setupMorning() : texts.setupOpens());
    opens_->setHour(form.opens, persian);
    breakStart_->setHour(form.morningEnd, persian);
    breakStart_->setVisible(form.twoShifts);
    closesFirstRow_->setHour(form.closes, persian);
    closesFirstRow_->setVisible(!form.twoShifts);
    {
        const QSignalBlocker quiet(twoShifts_->toggle());
        twoShifts_->toggle()->setChecked(form.twoShifts);
    }
    afternoon_->setHour(form.afternoonStart, persian);
    closesSecondRow_->setHour(form.closes, persian);
    secondRow_->setVisible(form.twoShifts);
    const std::optional<DayHoursProblem> problem = setupHoursProblem(form);
    showLine(problem_, problem ? setupHoursProblemText(texts, form, *problem) : QString());
}

// --- SetupChartingStep ---

SetupChartingStep::SetupChartingStep(QWidget *parent) : SetupStepFrame(parent)
{
    setObjectName(QStringLiteral("setupStep3"));
    numbering_ = new SegmentedChoice(this);
    numbering_->setObjectName(QStringLiteral("setupNumbering"));
    numbering_->addSegment(QStringLiteral("fdi"));
    numbering_->addSegment(QStringLiteral("universal"));
    connect(numbering_, &SegmentedChoice::chosen, this, &SetupChartingStep::numberingChosen);
    body()->addWidget(numbering_);
    body()->addSpacing(tokens::space::xxl);

    auto *heading = new QHBoxLayout;
    heading->setContentsMargins(0, 0, 0, 0);
    heading->setSpacing(tokens::space::xs);
    focusTitle_ = new DirectedText(QString(), this, &RudodazaText::bodyStrong, &RudodazaColors::ink);
    all_ = new TextButton(QString(), this);
    all_->setObjectName(QStringLiteral("setupFocusAll"));
    connect(all_, &QPushButton::clicked, this, [this] { emit allCategories(!allChosen_); });
    heading->addWidget(focusTitle_, 1, Qt::AlignVCenter);
    heading->addWidget(all_, 0, Qt::AlignVCenter);
    body()->addLayout(heading);
    body()->addSpacing(tokens::space::xxs);
    focusHelp_ = new DirectedText(QString(), this, &RudodazaText::meta, &RudodazaColors::inkMuted);
    body()->addWidget(focusHelp_);
    body()->addSpacing(tokens::space::md);
    WrapLayout *row = nullptr;
    body()->addWidget(wrapRow(this, row));
    for (const QString &name : setupFocusCategories()) {
        auto *chip = new SetupChoiceChip(QString(), row->parentWidget());
        chip->setObjectName(QStringLiteral("setupFocus:") + name);
        row->addWidget(chip);
        connect(chip, &QAbstractButton::clicked, this, [this, name] { emit categoryToggled(name); });
        categories_.insert(name, chip);
    }
    body()->addSpacing(tokens::space::lg);
    insurance_ = new SwitchRow(QString(), QStringLiteral(" "), std::nullopt, this);
    insurance_->setObjectName(QStringLiteral("setupInsurance"));
    insurance_->toggle()->setObjectName(QStringLiteral("setupInsuranceSwitch"));
    connect(insurance_->toggle(), &QAbstractButton::clicked, this, [this](bool on) { emit insuranceSwitched(on); });
    body()->addWidget(insurance_);
}

void SetupChartingStep::retranslate(const AppLocalizations &texts)
{
    setTitle(texts.setupChartTitle());
    setSubtitle(texts.setupChartSubtitle());
    numbering_->setLabel(QStringLiteral("fdi"), texts.setupFdi());
    numbering_->setLabel(QStringLiteral("universal"), texts.setupUniversal());
    focusTitle_->setText(texts.setupFocusTitle());
    focusHelp_->setText(texts.setupFocusHelp());
    const bool persian = isPersian(texts);
    const QList<ProcedureCategory> categories = procedureCategoriesByName(setupFocusCategories());
    for (const ProcedureCategory category : categories) {
        SetupChoiceChip *chip = categories_.value(procedureCategoryName(category));
        chip->setText(procedureCategoryLabel(category, persian));
        chip->setAccessibleName(chip->text());
        chip->updateGeometry();
    }
    insurance_->title()->setText(texts.setupBillsInsurance());
    insurance_->subtitle()->setText(texts.setupBillsInsuranceLine());
    insurance_->toggle()->setAccessibleName(texts.setupBillsInsurance());
}

void SetupChartingStep::render(const SetupWizardState &state, const AppLocalizations &texts)
{
    const SetupWizardForm &form = state.form;
    numbering_->setValue(form.numbering == QLatin1String("universal") ? QStringLiteral("universal")
                                                                      : QStringLiteral("fdi"));
    allChosen_ = setupAllFocusChosen(form.focus);
    all_->setText(allChosen_ ? texts.setupClearAll() : texts.setupSelectAll());
    for (auto it = categories_.cbegin(); it != categories_.cend(); ++it)
        it.value()->setChecked(form.focus.contains(it.key()));
    const QSignalBlocker quiet(insurance_->toggle());
    insurance_->toggle()->setChecked(form.billsInsurance);
}

// --- SetupFirstMoveStep ---

SetupFirstMoveStep::SetupFirstMoveStep(QWidget *parent) : SetupStepFrame(parent)
{
    setObjectName(QStringLiteral("setupStep4"));
    struct Tile {
        SetupFirstMove move;
        const char *name;
        const char *icon;
    };
    const Tile tiles[] = {
        {SetupFirstMove::patient, "patient", "person_add"},
        {SetupFirstMove::demo, "demo", "auto_awesome"},
        {SetupFirstMove::import, "import", "upload_file"},
        {SetupFirstMove::app, "app", "home"},
    };
    bool first = true;
    for (const Tile &t : tiles) {
        if (!first)
            body()->addSpacing(tokens::space::xs);
        first = false;
        auto *tile = new SetupOptionTile(MaterialIcon{QString::fromLatin1(t.icon)}, this);
        tile->setObjectName(QStringLiteral("setupMove:") + QString::fromLatin1(t.name));
        const SetupFirstMove move = t.move;
        connect(tile, &QAbstractButton::clicked, this, [this, move] { emit moveChosen(move); });
        body()->addWidget(tile);
        tiles_ << tile;
    }
    body()->addSpacing(tokens::space::lg);
    spinner_ = new SpinnerView(tokens::size::spinnerLg, 2 * tokens::size::hairline, &RudodazaColors::brand, this);
    spinner_->setObjectName(QStringLiteral("setupBusy"));
    spinner_->setVisible(false);
    body()->addWidget(spinner_, 0, Qt::AlignHCenter);
}

void SetupFirstMoveStep::retranslate(const AppLocalizations &texts)
{
    setTitle(texts.setupFirstMoveTitle());
    setSubtitle(QString());
    tile(SetupFirstMove::patient)->setTexts(texts.setupMovePatient(), texts.setupMovePatientLine());
    tile(SetupFirstMove::demo)->setTexts(texts.setupMoveDemo(), texts.setupMoveDemoLine());
    tile(SetupFirstMove::import)->setTexts(texts.setupMoveImport(), texts.setupMoveImportLine());
    tile(SetupFirstMove::app)->setTexts(texts.setupMoveApp(), texts.setupMoveAppLine());
}

void SetupFirstMoveStep::render(const SetupWizardState &state)
{
    for (SetupOptionTile *t : std::as_const(tiles_))
        t->setEnabled(!state.busy);
    spinner_->setVisible(state.busy);
}

} // namespace orvik
