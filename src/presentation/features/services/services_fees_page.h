#pragma once

#include "presentation/features/services/bloc/services_fees_cubit.h"
#include "presentation/features/services/widgets/service_list_model.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

#include <qcorotask.h>

class QLabel;
class QListView;
class QMenu;
class QScrollArea;
class QStackedLayout;

namespace orvik {

class AppTextField;
class AsyncIconButton;
class ListRowDelegate;
class PrimaryButton;
class RudodazaDetailScaffold;

// "/admin/services": the clinic's price list, every procedure of the catalogue by category with its fee,
// and the clinic's own services. One model holds every row; each category's card shows the rows of a
// filter over it, so a search removes and inserts rows and creates no widget. Every change goes through
// the holder's one edit queue.
class ServicesFeesPage : public QWidget {
public:
    ServicesFeesPage(ServicesFeesActions actions, QWidget *parent = nullptr);

    ServicesFeesCubit &cubit() const { return *cubit_; }
    AppTextField *searchField() const { return search_; }
    PrimaryButton *addButton() const { return add_; }
    QScrollArea *scrollArea() const { return scroll_; }
    ServiceListModel &model() { return model_; }
    // The category cards shown now (those with a matching row), in page order.
    QList<QWidget *> blocks() const;
    // The list of the card (none for a card that is not one of the page's).
    QListView *listOf(QWidget *block) const;
    // Every category's filter over the model, in page order.
    QList<ServiceCategoryFilter *> filters() const;
    // The row of a service as its card's list shows it (invalid when it is not shown).
    QModelIndex shownRow(const QString &code) const;
    // The menu of a row of the clinic's own services (one for the page, shown for the row it was asked for).
    QMenu *rowMenu() const { return menu_; }
    // Opens the row's menu as a press on its menu glyph does.
    void openRowMenu(const QModelIndex &shown);

    QCoro::Task<> editFee(DentalProcedure procedure);
    QCoro::Task<> editCustom(std::optional<DentalProcedure> existing);
    QCoro::Task<> deleteCustom(DentalProcedure service);

protected:
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct Block {
        ProcedureCategory category;
        QWidget *card = nullptr;
        QLabel *label = nullptr;
        QListView *list = nullptr;
        ServiceCategoryFilter *filter = nullptr;
    };
    void build();
    void buildBlock(ProcedureCategory category, QWidget *grid);
    void retranslate();
    void restyle();
    void render();
    void rowChosen(const QModelIndex &shown);
    std::optional<DentalProcedure> procedureOf(const QModelIndex &shown) const;
    QCoro::Task<> goBack();
    bool fa() const;

    // what the model's rows were made from
    struct RowsKey {
        ProcedureCatalog catalog;
        bool persian = false;
        QString feeSample;
        QString noFee;
        bool operator==(const RowsKey &) const = default;
    };

    ServicesFeesCubit *cubit_ = nullptr;
    ServiceListModel model_;
    std::optional<RowsKey> rowsKey_;
    QList<Block> blocks_;
    RudodazaDetailScaffold *frame_ = nullptr;
    QStackedLayout *stack_ = nullptr;
    QScrollArea *scroll_ = nullptr;
    QLabel *intro_ = nullptr;
    AppTextField *search_ = nullptr;
    AsyncIconButton *back_ = nullptr;
    PrimaryButton *add_ = nullptr;
    QMenu *menu_ = nullptr;
    QAction *menuEdit_ = nullptr;
    QAction *menuDelete_ = nullptr;
    QString menuCode_;
};

} // namespace orvik
