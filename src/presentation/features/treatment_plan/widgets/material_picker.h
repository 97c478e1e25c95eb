#pragma once

#include "presentation/features/treatment_plan/rules/material_picks.h"
#include "presentation/features/treatment_plan/widgets/pick_rows.h"

#include <QSet>
#include <QWidget>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <qcorotask.h>

class QLabel;
class QListView;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace orvik {

class AppTextField;
class DirectedText;
class InventoryRepository;
class SpinnerView;
class TextButton;

// What the new item dialog gives: the trimmed name and unit, and the opening quantity.
struct NewInventoryItemInput {
    QString name;
    int quantity = 0;
    QString unit;
    bool operator==(const NewInventoryItemInput &) const = default;
};

// A new stock item typed from the material picker: its name, opening quantity (digits only, Persian digits
// made Latin) and unit.
class NewInventoryItemDialog : public QWidget {
    Q_OBJECT
public:
    NewInventoryItemDialog(const QString &initialName, QWidget *parent = nullptr);
    static QCoro::Task<std::optional<NewInventoryItemInput>> ask(QWidget *context, QString initialName);

    AppTextField *nameField() const { return name_; }
    AppTextField *quantityField() const { return quantity_; }
    AppTextField *unitField() const { return unit_; }
    QPushButton *saveButton() const { return save_; }
    QPushButton *cancelButton() const { return cancel_; }
    // Nothing for a blank name; a quantity that is no whole number of 0 or more shows its error.
    void submit();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AppTextField *name_ = nullptr;
    AppTextField *quantity_ = nullptr;
    AppTextField *unit_ = nullptr;
    QPushButton *save_ = nullptr;
    QPushButton *cancel_ = nullptr;
};

// The inventory sheet that adds one material: the items read once on opening, filtered as the user types,
// and a new item made on the spot.
class MaterialPickerSheet : public QWidget {
    Q_OBJECT
public:
    // Asks for the new item's details; tests answer it themselves.
    using AskNewItem = std::function<QCoro::Task<std::optional<NewInventoryItemInput>>(QWidget *, QString)>;

    MaterialPickerSheet(std::shared_ptr<InventoryRepository> inventory, QSet<QString> leftOut,
                        QWidget *parent = nullptr);
    // The new pick, or none when the sheet was dismissed.
    static QCoro::Task<std::optional<MaterialPick>> ask(QWidget *context, std::shared_ptr<InventoryRepository> inventory,
                                                        QSet<QString> leftOut);

    AppTextField *searchField() const { return search_; }
    QListView *list() const { return list_; }
    const PickRowsModel &rows() const { return model_; }
    bool loading() const { return loading_; }
    bool creating() const { return creating_; }
    void setAskNewItem(AskNewItem ask) { askNewItem_ = std::move(ask); }

    // The first read of the inventory (started when the sheet is made).
    QCoro::Task<> load();
    // A tap on a row: an item closes the sheet with its pick, the last row starts a new item.
    void activate(const QModelIndex &index);
    // Ignored while one runs; a failed write is told and the sheet stays.
    QCoro::Task<> createNew();
    QSize sizeHint() const override;

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void render();
    void closeWith(const MaterialPick &pick);

    std::shared_ptr<InventoryRepository> inventory_;
    QSet<QString> leftOut_;
    QList<InventoryItem> items_;
    bool loading_ = true;
    std::exception_ptr error_;
    bool creating_ = false;
    AskNewItem askNewItem_;
    DirectedText *title_ = nullptr;
    AppTextField *search_ = nullptr;
    SpinnerView *spinner_ = nullptr;
    DirectedText *errorText_ = nullptr;
    PickRowsModel model_;
    QListView *list_ = nullptr;
};

// Opens the material picker over the context, leaving out the items already listed.
QCoro::Task<std::optional<MaterialPick>> showMaterialPicker(QWidget *context,
                                                            std::shared_ptr<InventoryRepository> inventory,
                                                            QSet<QString> leftOut);

// The materials of a line as a list the user edits: each pick with its stock line, one less, its quantity,
// one more and delete, then "Add material". The picks belong to the owner; after each change the list
// redraws and calls the owner back.
class MaterialPickList : public QWidget {
    Q_OBJECT
public:
    using Picker = std::function<QCoro::Task<std::optional<MaterialPick>>(QWidget *, QSet<QString>)>;

    MaterialPickList(QList<MaterialPick> *picks, std::function<void()> changed,
                     std::shared_ptr<InventoryRepository> inventory, QWidget *parent = nullptr);
    // The owner's list changed under it (a pre-fill that arrived): draw it again.
    void refresh();
    void setPicker(Picker picker) { picker_ = std::move(picker); }

    struct Row {
        QWidget *box = nullptr;
        DirectedText *name = nullptr;
        DirectedText *stock = nullptr;
        QToolButton *less = nullptr;
        QLabel *qty = nullptr;
        QToolButton *more = nullptr;
        QToolButton *remove = nullptr;
    };
    const Row &row(int i) const { return rows_.at(static_cast<size_t>(i)); }
    QLabel *emptyText() const { return empty_; }
    QPushButton *addButton() const;
    QCoro::Task<> addFromPicker();
    void bump(int i, int delta);
    void remove(int i);

protected:
    void changeEvent(QEvent *event) override;

private:
    void render();
    Row &rowAt(int i);

    QList<MaterialPick> *picks_;
    std::function<void()> changed_;
    std::shared_ptr<InventoryRepository> inventory_;
    Picker picker_;
    QLabel *empty_ = nullptr;
    QVBoxLayout *rowsColumn_ = nullptr;
    std::vector<Row> rows_;
    TextButton *add_ = nullptr;
};

} // namespace orvik
