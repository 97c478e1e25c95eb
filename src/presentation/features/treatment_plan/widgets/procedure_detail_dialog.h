#pragma once

#include "domain/catalogs/procedure_catalog.h"
#include "presentation/features/treatment_plan/rules/material_picks.h"
#include "presentation/shared/kit/fee_input.h"

#include <QAbstractButton>
#include <QHash>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

#include <qcorotask.h>

class QCheckBox;
class QLabel;
class QPushButton;

namespace orvik {

class AppTextField;
class DirectedText;
class FeeField;
class MaterialPickList;
class TextButton;
class ToggleSwitch;

// What a settled pick gives the picker: the fee (of each tooth), the teeth in chart order, the name of a
// custom service, the materials, and whether the fee becomes the clinic's price.
struct ProcedureDetailResult {
    double fee = 0;
    QList<int> teeth;
    std::optional<QString> name;
    QList<MaterialPick> materials;
    bool savePrice = false;
};

// One tooth of the grid: its label on the brand fill when chosen, else on the sunken surface.
class ToothCell : public QAbstractButton {
    Q_OBJECT
public:
    ToothCell(int fdi, QWidget *parent = nullptr);
    int fdi() const { return fdi_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int fdi_;
};

// The teeth laid out left to right whatever the language: the permanent arches, and the primary ones under
// the permanent teeth nearest the midline while shown.
class ToothGrid : public QWidget {
    Q_OBJECT
public:
    explicit ToothGrid(QWidget *parent = nullptr);
    void setLayoutMode(bool wide, bool showPrimary);
    bool wide() const { return wide_; }
    ToothCell *cell(int fdi) const { return cells_.value(fdi); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();
    QHash<int, ToothCell *> cells_;
    bool wide_ = false;
    bool showPrimary_ = false;
};

// Settles one pick of the procedure picker; without a procedure, defines a custom service. Writes nothing.
class ProcedureDetailDialog : public QWidget {
    Q_OBJECT
public:
    struct Args {
        std::optional<DentalProcedure> procedure;
        std::optional<double> storedFee;
        bool fa = false;
        bool canSavePrice = false;
        QString initialName;
        FeeFieldAffixes affixes;
        std::function<QString(bool persian, double amount)> money;
        std::function<QString(int fdi, bool persian)> toothLabel;
        MaterialSources sources;
        int windowWidth = 1024; // the window the dialog opens over
    };
    ProcedureDetailDialog(Args args, QWidget *parent = nullptr);
    static QCoro::Task<std::optional<ProcedureDetailResult>> ask(QWidget *context, Args args);

    FeeField *feeField() const { return fee_; }
    AppTextField *nameField() const { return name_; }
    ToggleSwitch *toothSwitch() const { return toothSwitch_; }
    ToothGrid *grid() const { return grid_; }
    TextButton *primaryButton() const { return primary_; }
    QCheckBox *savePriceBox() const { return savePrice_; }
    DirectedText *noFeeNote() const { return noFee_; }
    QLabel *materialsHint() const { return materialsHint_; }
    QLabel *fromLastTimeMark() const { return lastTime_; }
    DirectedText *errorLine() const { return error_; }
    QPushButton *addButton() const { return add_; }
    QPushButton *cancelButton() const { return cancel_; }
    QWidget *content() const { return content_; }
    const QList<MaterialPick> &materials() const { return materials_; }
    bool prefilled() const { return prefilled_; }

    QCoro::Task<> prefillMaterials();
    void submit();
    // The result submit would give now.
    ProcedureDetailResult result() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void render();
    std::optional<double> typedFee() const;

    Args args_;
    bool toothSpecific_ = false;
    QSet<int> teeth_;
    bool showPrimary_ = false;
    QString errorText_;
    std::optional<bool> saveChoice_;
    QList<MaterialPick> materials_;
    bool fromLastTime_ = false;
    bool prefilled_ = false;

    QWidget *content_ = nullptr;
    QWidget *scroll_ = nullptr;
    DirectedText *title_ = nullptr;
    AppTextField *name_ = nullptr;
    QWidget *toothRow_ = nullptr;
    ToggleSwitch *toothSwitch_ = nullptr;
    QLabel *selectTeeth_ = nullptr;
    ToothGrid *grid_ = nullptr;
    TextButton *primary_ = nullptr;
    FeeField *fee_ = nullptr;
    DirectedText *noFee_ = nullptr;
    QCheckBox *savePrice_ = nullptr;
    QLabel *materialsTitle_ = nullptr;
    QLabel *lastTime_ = nullptr;
    QLabel *materialsHint_ = nullptr;
    MaterialPickList *list_ = nullptr;
    DirectedText *error_ = nullptr;
    QPushButton *cancel_ = nullptr;
    QPushButton *add_ = nullptr;
};

} // namespace orvik
