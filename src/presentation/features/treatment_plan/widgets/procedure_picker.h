#pragma once

#include "domain/catalogs/procedure_catalog.h"
#include "domain/catalogs/procedure_catalog_write.h"
#include "presentation/features/treatment_plan/rules/procedure_picks.h"
#include "presentation/features/treatment_plan/widgets/pick_rows.h"
#include "presentation/features/treatment_plan/widgets/procedure_detail_dialog.h"
#include "presentation/shared/theme/modal_layer.h"

#include <QHash>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include <qcorotask.h>

class QAbstractButton;
class QLabel;
class QListView;
class QPushButton;
class QToolButton;

namespace orvik {

class AppTextField;
class DirectedText;
class PreferencesStore;

// What the picker reads and writes, filled by the composition root (tests give their own).
struct ProcedurePickerActions {
    // The catalogue the applied configuration holds now, and the clinic's focus categories.
    std::function<ProcedureCatalog()> configuredCatalog;
    std::function<QStringList()> focusCategories;
    // The clinic's settings row, where custom services and learned fees are written.
    ProcedureCatalogStore catalogStore;
    std::shared_ptr<PreferencesStore> preferences;
    // The member may save prices and services of the clinic.
    std::function<bool()> canSavePrices;
    std::function<QString(bool persian, double amount)> money;
    std::function<FeeFieldAffixes()> feeAffixes;
    std::function<QString(int fdi, bool persian)> toothLabel;
    MaterialSources materials;
    // The detail dialog; tests answer it themselves.
    std::function<QCoro::Task<std::optional<ProcedureDetailResult>>(QWidget *, ProcedureDetailDialog::Args)> askDetail;
    // The discard question: true to discard.
    std::function<QCoro::Task<bool>(QWidget *, int picks)> askDiscard;
};

// The sheet from which staff choose procedures for plan lines: search as they type, category chips, the
// procedures this device uses most, and a custom service. Each pick is settled in the detail dialog.
// Finishing writes the use counts and, for a member who may, the new services and kept prices.
class ProcedurePickerSheet : public ModalPanel {
    Q_OBJECT
public:
    ProcedurePickerSheet(ProcedurePickerActions actions, QWidget *parent = nullptr);

    AppTextField *searchField() const { return search_; }
    QListView *list() const { return list_; }
    const PickRowsModel &rows() const { return model_; }
    QAbstractButton *chip(std::optional<ProcedureCategory> category) const;
    QPushButton *reviewButton() const { return review_; }
    QLabel *noFeeLine() const { return noFee_; }
    QPushButton *finishButton() const { return finish_; }
    QToolButton *closeButton() const { return close_; }
    QList<PickedProcedure> picks() const;
    const QHash<QString, int> &usageCounts() const { return usageCounts_; }
    const ProcedureCatalog &catalog() const { return catalog_; }
    bool catalogRead() const { return catalogRead_; }
    bool finishing() const { return finishing_; }
    QList<DentalProcedure> newServices() const { return newServices_; }

    void selectCategory(std::optional<ProcedureCategory> category);
    // A tap on a row: a procedure opens its detail dialog, the last row a custom service.
    QCoro::Task<> activate(const QModelIndex &index);
    QCoro::Task<> openDetail(DentalProcedure procedure);
    QCoro::Task<> openCustom();
    void removePick(int serial);
    QCoro::Task<> reviewPicks();
    // Any way of closing with picks asks first.
    QCoro::Task<> confirmDiscard();
    // Ignores further presses while it runs.
    QCoro::Task<> finish();
    // The serial numbers of the picks, in pick order.
    QList<int> pickSerials() const;
    // 88 % of the window's height, whatever its content asks for.
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return false; }

protected:
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Pick {
        int serial = 0;
        PickedProcedure value;
        bool learned = false;
    };
    QCoro::Task<> readCatalog();
    void retranslate();
    void render();
    bool persian() const;
    std::optional<double> feeFor(const QString &code) const;
    void applyDetail(const DentalProcedure &procedure, const ProcedureDetailResult &result);
    void releaseSearchFocus();
    ProcedureDetailDialog::Args detailArgs() const;
    PickRow tile(const DentalProcedure &procedure, const QString &section, bool showCategory) const;
    void closeWith(const std::optional<QVariant> &answer);

    ProcedurePickerActions actions_;
    std::optional<ProcedureCategory> category_;
    ProcedureCatalog catalog_;
    bool catalogRead_ = false;
    QHash<QString, int> usageCounts_;
    QList<Pick> picks_;
    int nextSerial_ = 1;
    QList<DentalProcedure> newServices_;
    bool finishing_ = false;
    bool asking_ = false;

    DirectedText *title_ = nullptr;
    QToolButton *close_ = nullptr;
    AppTextField *search_ = nullptr;
    QToolButton *clear_ = nullptr;
    QList<QAbstractButton *> chips_;
    PickRowsModel model_;
    QListView *list_ = nullptr;
    QPushButton *review_ = nullptr;
    QLabel *noFee_ = nullptr;
    QPushButton *finish_ = nullptr;
    QWidget *glass_ = nullptr;
};

// Opens the picker over the context: the picks when the user finished, none when the sheet was closed.
QCoro::Task<std::optional<QList<PickedProcedure>>> showProcedurePicker(QWidget *context, ProcedurePickerActions actions);

} // namespace orvik
