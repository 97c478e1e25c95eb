#include "presentation/features/treatment_plan/widgets/material_picker.h"

#include "core/async/fire_and_forget.h"
#include "core/text/text_search.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/digits.h"
#include "domain/repositories/inventory_repository.h"
#include "l10n/areas/actions_texts.h"
#include "l10n/areas/kit_texts.h"
#include "l10n/areas/treatment_plan_texts.h"
#include "presentation/shared/actions/action_dialogs.h"
#include "presentation/shared/kit/app_error_message.h"
#include "presentation/shared/kit/app_notice.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/kit/text_direction.h"
#include "presentation/shared/theme/modal_layer.h"
#include "presentation/shared/theme/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

Q_DECLARE_METATYPE(orvik::MaterialPick)
Q_DECLARE_METATYPE(orvik::NewInventoryItemInput)

namespace orvik {

namespace {

const QString kNewItemRow = QStringLiteral("material:new");
const QString kMessageRow = QStringLiteral("material:message");
const QString kMaterialLog = QStringLiteral("materials");

// Latin digits only: Persian and Arabic-Indic digits become Latin, anything else is refused.
class DigitsOnlyValidator : public LatinDigitsValidator {
public:
    using LatinDigitsValidator::LatinDigitsValidator;
    State validate(QString &input, int &pos) const override
    {
        LatinDigitsValidator::validate(input, pos);
        for (const QChar c : input)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return Invalid;
        return Acceptable;
    }
};

void followOwnTextDirection(AppTextField *field, const QString &text)
{
    if (const auto direction = ownTextDirection(text))
        field->editor()->setLayoutDirection(*direction);
    else
        field->editor()->unsetLayoutDirection();
}

QString localCount(bool persian, qint64 n)
{
    const QString digits = QString::number(n);
    return persian ? faDigits(digits) : digits;
}

} // namespace

// --- the new item dialog ---

NewInventoryItemDialog::NewInventoryItemDialog(const QString &initialName, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("material:newItemDialog"));
    const auto texts = TreatmentPlanTexts::of(parent);
    auto *column = dialogColumn(this, tokens::size::dialogWide);
    column->addWidget(styledLabel(this, texts->materialNewItem(), &RudodazaText::title, &RudodazaColors::ink));

    AppTextField::Args nameArgs;
    nameArgs.name = QStringLiteral("materialName");
    nameArgs.label = texts->materialItemName();
    name_ = new AppTextField(nameArgs, this);
    name_->setText(initialName);
    followOwnTextDirection(name_, initialName);
    connect(name_, &AppTextField::changed, this, [this](const QString &text) { followOwnTextDirection(name_, text); });
    column->addWidget(name_);

    auto *row = new QHBoxLayout;
    row->setSpacing(tokens::space::md);
    AppTextField::Args qtyArgs;
    qtyArgs.name = QStringLiteral("materialQty");
    qtyArgs.label = texts->materialQuantity();
    qtyArgs.inputHints = Qt::ImhDigitsOnly;
    quantity_ = new AppTextField(qtyArgs, this);
    quantity_->lineEdit()->setValidator(new DigitsOnlyValidator(quantity_->lineEdit()));
    quantity_->setText(QStringLiteral("0"));
    row->addWidget(quantity_, 1);
    AppTextField::Args unitArgs;
    unitArgs.name = QStringLiteral("materialUnit");
    unitArgs.label = texts->materialUnit();
    unit_ = new AppTextField(unitArgs, this);
    connect(unit_, &AppTextField::changed, this, [this](const QString &text) { followOwnTextDirection(unit_, text); });
    row->addWidget(unit_, 1);
    column->addLayout(row);

    const auto actions = ActionsTexts::of(parent);
    cancel_ = new TextButton(actions->actionCancel(), this);
    cancel_->setObjectName(QStringLiteral("material:cancel"));
    save_ = new PrimaryButton(actions->actionSave(), this);
    save_->setObjectName(QStringLiteral("material:save"));
    column->addLayout(dialogButtonRow(cancel_, save_));
    connect(cancel_, &QPushButton::clicked, this, [this] { ModalLayer::of(this).close(this); });
    connect(save_, &QPushButton::clicked, this, [this] { submit(); });
    connect(name_, &AppTextField::submitted, this, [this] { submit(); });
    connect(quantity_, &AppTextField::submitted, this, [this] { submit(); });
    connect(unit_, &AppTextField::submitted, this, [this] { submit(); });
    setFocusProxy(name_->lineEdit());
}

QCoro::Task<std::optional<NewInventoryItemInput>> NewInventoryItemDialog::ask(QWidget *context, QString initialName)
{
    auto *dialog = new NewInventoryItemDialog(initialName, context);
    auto shown = showModalPanel(context, dialog);
    const std::optional<QVariant> result = co_await std::move(shown);
    if (!result || !result->canConvert<NewInventoryItemInput>())
        co_return std::nullopt;
    co_return result->value<NewInventoryItemInput>();
}

void NewInventoryItemDialog::submit()
{
    const QString name = name_->text().trimmed();
    if (name.isEmpty())
        return;
    bool ok = false;
    const int quantity = latinDigits(quantity_->text()).trimmed().toInt(&ok);
    if (!ok || quantity < 0) {
        quantity_->setError(TreatmentPlanTexts::of(this)->materialInvalidNumber());
        return;
    }
    ModalLayer::of(this).close(this, QVariant::fromValue(NewInventoryItemInput{name, quantity, unit_->text().trimmed()}));
}

void NewInventoryItemDialog::paintEvent(QPaintEvent *)
{
    paintDialogSurface(this);
}

// --- the picker sheet ---

MaterialPickerSheet::MaterialPickerSheet(std::shared_ptr<InventoryRepository> inventory, QSet<QString> leftOut,
                                         QWidget *parent)
    : QWidget(parent), inventory_(std::move(inventory)), leftOut_(std::move(leftOut)), model_(this)
{
    setObjectName(QStringLiteral("material:picker"));
    askNewItem_ = [](QWidget *context, QString name) { return NewInventoryItemDialog::ask(context, std::move(name)); };
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(tokens::space::lg, tokens::space::xs, tokens::space::lg, tokens::space::lg);
    column->setSpacing(tokens::space::md);
    title_ = new DirectedText(QString(), this, &RudodazaText::title, &RudodazaColors::ink);
    column->addWidget(title_);
    AppTextField::Args args;
    args.name = QStringLiteral("materialSearch");
    args.prefixIcon = MaterialIcon{QStringLiteral("search"), AppFonts::IconStyle::outlined, false};
    search_ = new AppTextField(args, this);
    connect(search_, &AppTextField::changed, this, [this] { render(); });
    column->addWidget(search_);
    spinner_ = new SpinnerView(tokens::size::spinnerPage, tokens::size::spinnerStroke, &RudodazaColors::brand, this);
    column->addWidget(spinner_, 0, Qt::AlignHCenter);
    errorText_ = new DirectedText(QString(), this, &RudodazaText::body, &RudodazaColors::danger);
    errorText_->setCentred(true);
    column->addWidget(errorText_);
    list_ = pickRowsView(&model_, this);
    list_->setObjectName(QStringLiteral("material:list"));
    connect(list_, &QListView::activated, this, [this](const QModelIndex &index) { activate(index); });
    connect(list_, &QListView::clicked, this, [this](const QModelIndex &index) { activate(index); });
    column->addWidget(list_, 1);
    column->addStretch(0);
    setFocusProxy(search_->lineEdit());
    retranslate();
    render();
    fireAndForget(load(), kMaterialLog, QStringLiteral("inventory read"));
}

QSize MaterialPickerSheet::sizeHint() const
{
    const QWidget *screen = window();
    const int height = screen ? screen->height() * 72 / 100 : tokens::size::dialogTall;
    return QSize(tokens::size::sheetColumn, height);
}

QCoro::Task<> MaterialPickerSheet::load()
{
    QPointer<MaterialPickerSheet> self(this);
    const auto inventory = inventory_;
    QList<InventoryItem> items;
    std::exception_ptr failure;
    try {
        auto reading = inventory->getAllItems();
        items = co_await std::move(reading);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    self->items_ = std::move(items);
    self->error_ = failure;
    self->loading_ = false;
    self->render();
}

void MaterialPickerSheet::retranslate()
{
    const auto texts = TreatmentPlanTexts::of(this);
    title_->setText(texts->materialAdd());
    search_->setHint(texts->materialSearchHint());
    render();
}

void MaterialPickerSheet::render()
{
    const auto texts = TreatmentPlanTexts::of(this);
    spinner_->setVisible(loading_);
    errorText_->setVisible(!loading_ && error_);
    if (error_ && !loading_)
        errorText_->setText(appErrorMessage(*KitTexts::of(this), error_));
    list_->setVisible(!loading_ && !error_);
    QList<PickRow> rows;
    if (!loading_ && !error_) {
        const QList<InventoryItem> shown = materialPickerItems(items_, leftOut_, search_->text());
        if (shown.isEmpty()) {
            PickRow message;
            message.id = kMessageRow;
            message.kind = PickRowKind::message;
            message.title = items_.isEmpty() ? texts->materialInventoryEmpty() : texts->materialNoMatch();
            rows << message;
        }
        for (const InventoryItem &item : shown) {
            const bool low = isLowStock(item);
            PickRow row;
            row.id = item.id;
            row.code = item.id;
            row.title = isolatedText(withoutBidiControls(item.name));
            const QString unit = item.unit.trimmed();
            row.subtitle = unit.isEmpty() ? texts->materialOnHand(item.quantity)
                                          : texts->materialOnHandUnit(item.quantity, isolatedText(unit));
            row.subtitleInk = low ? PickInk::warning : PickInk::muted;
            row.icon = low ? QStringLiteral("warning") : QStringLiteral("inventory_2");
            row.iconInk = low ? PickInk::warning : PickInk::muted;
            rows << row;
        }
        PickRow create;
        create.id = kNewItemRow;
        create.kind = PickRowKind::action;
        create.title = texts->materialNewItem();
        create.icon = QStringLiteral("add_circle");
        rows << create;
    }
    model_.setRows(rows);
}

void MaterialPickerSheet::activate(const QModelIndex &index)
{
    const PickRow *row = model_.rowAt(index);
    if (!row)
        return;
    if (row->kind == PickRowKind::action) {
        fireAndForget(createNew(), kMaterialLog, QStringLiteral("new inventory item"));
        return;
    }
    if (row->kind != PickRowKind::choice)
        return;
    for (const InventoryItem &item : items_)
        if (item.id == row->code)
            return closeWith(pickOfItem(item));
}

void MaterialPickerSheet::closeWith(const MaterialPick &pick)
{
    QWidget *panel = parentWidget() ? parentWidget() : this;
    ModalLayer::of(this).close(panel, QVariant::fromValue(pick));
}

QCoro::Task<> MaterialPickerSheet::createNew()
{
    if (creating_)
        co_return;
    creating_ = true;
    QPointer<MaterialPickerSheet> self(this);
    const auto inventory = inventory_;
    auto asking = askNewItem_(this, search_->text().trimmed());
    const std::optional<NewInventoryItemInput> input = co_await std::move(asking);
    if (!self)
        co_return;
    if (!input) {
        self->creating_ = false;
        co_return;
    }
    std::optional<InventoryItem> created;
    std::exception_ptr failure;
    try {
        auto writing = inventory->createItem(input->name, input->quantity, input->unit, std::nullopt, 0);
        created = co_await std::move(writing);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    self->creating_ = false;
    if (failure) {
        showAppError(self, failure);
        co_return;
    }
    self->closeWith(pickOfItem(*created));
}

void MaterialPickerSheet::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

QCoro::Task<std::optional<MaterialPick>> MaterialPickerSheet::ask(QWidget *context,
                                                                 std::shared_ptr<InventoryRepository> inventory,
                                                                 QSet<QString> leftOut)
{
    auto *sheet = new MaterialPickerSheet(std::move(inventory), std::move(leftOut), context);
    if (const QWidget *screen = context->window())
        sheet->setFixedHeight(screen->height() * 72 / 100);
    auto shown = showGlassModalSheet(context, sheet);
    const std::optional<QVariant> result = co_await std::move(shown);
    if (!result || !result->canConvert<MaterialPick>())
        co_return std::nullopt;
    co_return result->value<MaterialPick>();
}

QCoro::Task<std::optional<MaterialPick>> showMaterialPicker(QWidget *context,
                                                            std::shared_ptr<InventoryRepository> inventory,
                                                            QSet<QString> leftOut)
{
    auto asking = MaterialPickerSheet::ask(context, std::move(inventory), std::move(leftOut));
    co_return co_await std::move(asking);
}

// --- the pick list ---

MaterialPickList::MaterialPickList(QList<MaterialPick> *picks, std::function<void()> changed,
                                   std::shared_ptr<InventoryRepository> inventory, QWidget *parent)
    : QWidget(parent), picks_(picks), changed_(std::move(changed)), inventory_(std::move(inventory))
{
    setObjectName(QStringLiteral("material:pickList"));
    picker_ = [this](QWidget *context, QSet<QString> leftOut) {
        return showMaterialPicker(context, inventory_, std::move(leftOut));
    };
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(tokens::space::xxs);
    empty_ = styledLabel(this, QString(), &RudodazaText::body, &RudodazaColors::inkMuted);
    empty_->setObjectName(QStringLiteral("material:none"));
    column->addWidget(empty_);
    rowsColumn_ = new QVBoxLayout;
    rowsColumn_->setSpacing(0);
    column->addLayout(rowsColumn_);
    add_ = new TextButton(QString(), this, MaterialIcon{QStringLiteral("add"), AppFonts::IconStyle::outlined, false});
    add_->setObjectName(QStringLiteral("material:add"));
    connect(add_, &QPushButton::clicked, this,
            [this] { fireAndForget(addFromPicker(), kMaterialLog, QStringLiteral("add material")); });
    column->addWidget(add_, 0, Qt::AlignLeading);
    render();
}

QPushButton *MaterialPickList::addButton() const
{
    return add_;
}

MaterialPickList::Row &MaterialPickList::rowAt(int i)
{
    // a row is made only when the list first grows to it; later renders reuse it
    while (static_cast<int>(rows_.size()) <= i) {
        Row row;
        row.box = new QWidget(this);
        auto *line = new QHBoxLayout(row.box);
        line->setContentsMargins(0, tokens::space::xxs, 0, tokens::space::xxs);
        line->setSpacing(tokens::space::xs);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(tokens::space::micro);
        row.name = new DirectedText(QString(), row.box, &RudodazaText::body, &RudodazaColors::ink);
        row.name->setMaxLines(1);
        row.stock = new DirectedText(QString(), row.box, &RudodazaText::meta, &RudodazaColors::inkMuted);
        row.stock->setMaxLines(2);
        texts->addWidget(row.name);
        texts->addWidget(row.stock);
        line->addLayout(texts, 1);
        const int index = static_cast<int>(rows_.size());
        row.less = pickIconButton(QStringLiteral("remove_circle_outline"), &RudodazaColors::inkSoft, row.box);
        row.less->setObjectName(QStringLiteral("material:less:%1").arg(index));
        row.qty = styledLabel(row.box, QString(), &RudodazaText::bodyStrong, &RudodazaColors::ink, false);
        row.qty->setAlignment(Qt::AlignCenter);
        row.qty->setMinimumWidth(tokens::size::touchTarget);
        row.qty->setObjectName(QStringLiteral("material:qty:%1").arg(index));
        row.more = pickIconButton(QStringLiteral("add_circle_outline"), &RudodazaColors::inkSoft, row.box);
        row.more->setObjectName(QStringLiteral("material:more:%1").arg(index));
        row.remove = pickIconButton(QStringLiteral("close"), &RudodazaColors::danger, row.box);
        row.remove->setObjectName(QStringLiteral("material:remove:%1").arg(index));
        line->addWidget(row.less);
        line->addWidget(row.qty);
        line->addWidget(row.more);
        line->addWidget(row.remove);
        connect(row.less, &QToolButton::clicked, this, [this, index] { bump(index, -1); });
        connect(row.more, &QToolButton::clicked, this, [this, index] { bump(index, 1); });
        connect(row.remove, &QToolButton::clicked, this, [this, index] { remove(index); });
        rowsColumn_->addWidget(row.box);
        rows_.push_back(row);
    }
    return rows_.at(static_cast<size_t>(i));
}

void MaterialPickList::render()
{
    const auto texts = TreatmentPlanTexts::of(this);
    const bool persian = isPersian(*texts);
    empty_->setText(texts->materialNoneLinked());
    empty_->setVisible(picks_->isEmpty());
    add_->setText(texts->materialAdd());
    for (int i = 0; i < picks_->size(); ++i) {
        const MaterialPick &pick = picks_->at(i);
        Row &row = rowAt(i);
        const QString name = isolatedText(withoutBidiControls(pick.name));
        row.name->setText(name);
        QString stock;
        InkRole ink = &RudodazaColors::inkMuted;
        switch (pickStockLine(pick)) {
        case PickStockLine::notInInventory:
            stock = texts->materialNotInInventory();
            ink = &RudodazaColors::danger;
            break;
        case PickStockLine::outOfStock:
            stock = texts->materialOutOfStock();
            ink = &RudodazaColors::attentionInk;
            break;
        case PickStockLine::onlyLeft:
            stock = texts->materialOnlyLeft(pick.stock);
            ink = &RudodazaColors::attentionInk;
            break;
        case PickStockLine::unit: stock = isolatedText(pick.unit); break;
        case PickStockLine::none: break;
        }
        row.stock->setText(stock);
        row.stock->setTextStyle(&RudodazaText::meta, ink);
        row.stock->setVisible(!stock.isEmpty());
        row.less->setEnabled(pick.qty >= 2);
        row.less->setToolTip(texts->materialOneLess(name));
        row.less->setAccessibleName(texts->materialOneLess(name));
        row.qty->setText(localCount(persian, pick.qty));
        row.more->setToolTip(texts->materialOneMore(name));
        row.more->setAccessibleName(texts->materialOneMore(name));
        row.remove->setToolTip(texts->materialDelete());
        row.remove->setAccessibleName(texts->materialDelete());
        row.box->setVisible(true);
    }
    for (size_t i = static_cast<size_t>(picks_->size()); i < rows_.size(); ++i)
        rows_[i].box->setVisible(false);
}

void MaterialPickList::refresh()
{
    render();
}

void MaterialPickList::bump(int i, int delta)
{
    if (i < 0 || i >= picks_->size())
        return;
    (*picks_)[i].qty = bumpedPickQty(picks_->at(i).qty, delta);
    render();
    if (changed_)
        changed_();
}

void MaterialPickList::remove(int i)
{
    if (i < 0 || i >= picks_->size())
        return;
    picks_->removeAt(i);
    render();
    if (changed_)
        changed_();
}

QCoro::Task<> MaterialPickList::addFromPicker()
{
    QPointer<MaterialPickList> self(this);
    QSet<QString> leftOut;
    for (const MaterialPick &pick : *picks_)
        leftOut.insert(pick.itemId);
    auto asking = picker_(this, leftOut);
    const std::optional<MaterialPick> pick = co_await std::move(asking);
    if (!self || !pick)
        co_return;
    self->picks_->append(*pick);
    self->render();
    if (self->changed_)
        self->changed_();
}

void MaterialPickList::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        render();
}

} // namespace orvik
