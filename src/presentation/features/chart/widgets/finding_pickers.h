#pragma once

#include "core/dental/dental_constants.h"
#include "core/dental/tooth_numbering.h"
#include "domain/entities/clinical_record.h"
#include "presentation/features/chart/rules/tooth_paint_plan.h"

#include <QAbstractButton>
#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

#include <qcorotask.h>

class QLabel;

namespace orvik {

class AppLocalizations;
class DirectedText;
class OdontogramCubit;
class PrimaryButton;

// A choice chip of the chart: an optional 14 px dot in a colour before its label; selected filled in the
// brand's tint with a brand border. Choosing a selected chip chooses it again; it never unselects itself.
class FindingChip : public QAbstractButton {
    Q_OBJECT
public:
    explicit FindingChip(const QString &value, QWidget *parent = nullptr);
    const QString &value() const { return value_; }
    void setDot(std::optional<QColor> colour);
    std::optional<QColor> dot() const { return dot_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void nextCheckState() override { } // the owner sets the selection

private:
    QString value_;
    std::optional<QColor> dot_;
};

// The chip of a value among chips, or none.
FindingChip *chipWithValue(const QList<FindingChip *> &chips, const QString &value);
// Chips named after their condition codes, or their statuses, labelled in the catalogue's language.
void labelConditionChips(const QList<FindingChip *> &chips, const AppLocalizations &l10n);
void labelStatusChips(const QList<FindingChip *> &chips, const AppLocalizations &l10n);

// The painted sample of a finding: its colour in the look of its status (planned outlined, watched or
// referred striped, the rest filled at the status's opacity), round or a square with small corners.
class FindingSwatch : public QWidget {
    Q_OBJECT
public:
    FindingSwatch(QColor colour, QString status, double size, bool round, QWidget *parent = nullptr);
    void set(QColor colour, QString status);
    FindingLook look() const { return look_; }
    double alpha() const { return alpha_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor colour_;
    FindingLook look_ = FindingLook::filled;
    double alpha_ = 1;
    double size_;
    bool round_;
};

// The condition, surface and status chips of a finding. The owner keeps the picks and sets them back; the
// surface chips hide for a whole-tooth condition.
class FindingPickers : public QWidget {
    Q_OBJECT
public:
    explicit FindingPickers(QWidget *parent = nullptr);

    void setPicks(int tooth, const ToothConditionDef &condition, const QString &surface, const QString &status);
    FindingChip *conditionChip(const QString &code) const;
    FindingChip *surfaceChip(const QString &surface) const;
    FindingChip *statusChip(const QString &status) const;
    QWidget *surfaceSection() const { return surfaceSection_; }

signals:
    void conditionChosen(const ToothConditionDef &condition);
    void surfaceChosen(const QString &surface);
    void statusChosen(const QString &status);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void render();

    int tooth_ = 0;
    ToothConditionDef condition_;
    QString surface_;
    QString status_;
    QList<FindingChip *> conditions_;
    QList<FindingChip *> surfaces_;
    QList<FindingChip *> statuses_;
    QWidget *surfaceSection_ = nullptr;
    QLabel *surfaceHeading_ = nullptr;
    QLabel *statusHeading_ = nullptr;
};

// Edits one charted finding: its condition, surface and status, saved through the chart's holder; it closes
// once the write went through and stays open with its picks when it was refused or failed.
class EditFindingSheet : public QWidget {
    Q_OBJECT
public:
    EditFindingSheet(OdontogramCubit *cubit, ClinicalRecord record, ToothNumberingSystem numbering,
                     QWidget *parent = nullptr);

    // Opens the sheet over the context; true when a save closed it.
    static QCoro::Task<bool> ask(QWidget *context, OdontogramCubit *cubit, ClinicalRecord record,
                                 ToothNumberingSystem numbering);

    const ToothConditionDef &condition() const { return condition_; }
    const QString &surface() const { return surface_; }
    const QString &status() const { return status_; }
    bool saving() const { return saving_; }
    FindingPickers *pickers() const { return pickers_; }
    PrimaryButton *saveButton() const { return save_; }
    QString title() const;
    QCoro::Task<> save();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void render();

    QPointer<OdontogramCubit> cubit_;
    ClinicalRecord record_;
    ToothNumberingSystem numbering_;
    ToothConditionDef condition_;
    QString surface_;
    QString status_;
    bool saving_ = false;
    DirectedText *title_ = nullptr;
    FindingPickers *pickers_ = nullptr;
    PrimaryButton *save_ = nullptr;
};

QCoro::Task<bool> showEditFindingSheet(QWidget *context, OdontogramCubit *cubit, ClinicalRecord record,
                                       ToothNumberingSystem numbering);

} // namespace orvik
