#pragma once

#include "domain/entities/treatment_plan.h"
#include "presentation/features/treatment_plan/rules/material_picks.h"

#include <QWidget>

#include <exception>
#include <functional>
#include <optional>

#include <qcorotask.h>

class QLabel;
class QPushButton;

namespace orvik {

class DirectedText;
class MaterialPickList;
class SpinnerView;

// What the two sheets are opened with: the line, its saved materials, the name its sheet shows, how the
// clinic writes money, and where the inventory and the remembered materials are read.
struct LineMaterialsInput {
    TreatmentPlanItem line;
    QList<TreatmentMaterial> saved;
    QString name;
    std::function<QString(bool persian, double amount)> money;
    MaterialSources sources;
};

// Before a line is completed: what will be billed, and the materials to take, from the line's saved ones
// or else the ones last used with its procedure. Confirms with the picks; writes nothing.
class CompleteItemSheet : public QWidget {
    Q_OBJECT
public:
    // completion: the confirming sheet; otherwise the materials editor, which never pre-fills remembered ones.
    CompleteItemSheet(LineMaterialsInput input, bool completion, QWidget *parent = nullptr);

    QCoro::Task<> load();
    bool loaded() const { return picks_.has_value(); }
    const std::optional<QList<MaterialPick>> &picks() const { return picks_; }
    bool fromLastTime() const { return fromLastTime_; }
    DirectedText *titleText() const { return title_; }
    DirectedText *billText() const { return bill_; }
    QLabel *fromLastTimeMark() const { return lastTime_; }
    DirectedText *readFailure() const { return failure_; }
    MaterialPickList *pickList() const { return list_; }
    QPushButton *confirmButton() const { return confirm_; }
    QPushButton *cancelButton() const { return cancel_; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void render();

    LineMaterialsInput input_;
    bool completion_;
    std::optional<QList<MaterialPick>> picks_;
    QList<MaterialPick> shown_;
    bool fromLastTime_ = false;
    std::exception_ptr error_;
    DirectedText *title_ = nullptr;
    DirectedText *bill_ = nullptr;
    QLabel *header_ = nullptr;
    QLabel *lastTime_ = nullptr;
    QLabel *explanation_ = nullptr;
    DirectedText *failure_ = nullptr;
    SpinnerView *spinner_ = nullptr;
    MaterialPickList *list_ = nullptr;
    QPushButton *cancel_ = nullptr;
    QPushButton *confirm_ = nullptr;
};

// The confirmed picks (possibly none), or nothing when cancelled or dismissed.
QCoro::Task<std::optional<QList<MaterialPick>>> showCompleteItemSheet(QWidget *context, LineMaterialsInput input);
// The edited picks, or nothing.
QCoro::Task<std::optional<QList<MaterialPick>>> showMaterialsEditorSheet(QWidget *context, LineMaterialsInput input);

} // namespace orvik
