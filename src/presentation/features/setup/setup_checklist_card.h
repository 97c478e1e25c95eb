#pragma once

#include "presentation/features/setup/bloc/setup_checklist_cubit.h"
#include "presentation/features/setup/rules/setup_checklist_rules.h"

#include <QList>
#include <QWidget>

class QAbstractButton;
class QLabel;
class QPushButton;

namespace orvik {

class DirectedText;
class SetupProgressBar;
class SwitchRow;
class TextButton;

// The card at the top of the home screens listing what is left to set up after the wizard. It shows nothing and
// takes no space while there are no items, every item is done, or it is hidden here; otherwise a rounded surface
// with the header (checklist icon, "Finish setting up", "n of m done", "Hide", the bar), the first rows (all when
// expanded) and "Show all" / "Show less" under them. A row opens its task; a by-hand task's box ticks it for the
// whole clinic. The rows are a fixed set built once (one per task), shown and filled by render.
// Object names: "setupChecklist", "setupChecklist:hide", "setupChecklist:more", "setupChecklist:row:<task>",
// "setupChecklist:tick:<task>".
class SetupChecklistCard : public QWidget {
    Q_OBJECT
public:
    explicit SetupChecklistCard(SetupChecklistActions actions, int collapsedRows = kChecklistCollapsedRows,
                                QWidget *parent = nullptr);
    ~SetupChecklistCard() override;

    // The card applies on every device and for every user (the settings page shows the switch when it holds).
    static bool appliesHere() { return true; }
    static bool isHiddenHere() { return SetupChecklistVisibility::isHiddenHere(); }
    static void setHiddenHere(bool hidden) { SetupChecklistVisibility::setHiddenHere(hidden); }
    static const Observable<int> &visibilityChanges() { return SetupChecklistVisibility::changes(); }

    SetupChecklistCubit &cubit() const { return *cubit_; }
    // The card's surface is shown.
    bool showing() const;
    // The rows shown, top to bottom.
    QList<QWidget *> shownRows() const;
    QString headerCount() const;
    QAbstractButton *hideButton() const;
    QAbstractButton *moreButton() const;
    QWidget *rowOf(OnboardingTask task) const;
    QAbstractButton *tickOf(OnboardingTask task) const;
    // The line under a row ("" when none shows).
    QString lineOf(OnboardingTask task) const;

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    class Row;
    void retranslate();
    void render();

    SetupChecklistCubit *cubit_ = nullptr;
    int collapsedRows_;
    QWidget *surface_ = nullptr;
    DirectedText *title_ = nullptr;
    DirectedText *count_ = nullptr;
    TextButton *hide_ = nullptr;
    SetupProgressBar *bar_ = nullptr;
    QList<Row *> rows_; // one per task, in the order of allOnboardingTasks
    QWidget *rowsBox_ = nullptr;
    TextButton *more_ = nullptr;
};

// The switch row of the clinic settings page that shows the card on this device again: on while the card is not
// hidden here; switching it hides or shows the card at once, and it follows every visibility change.
// Object name of the switch: "setupChecklist:show".
class SetupChecklistVisibilitySwitch : public QWidget {
public:
    explicit SetupChecklistVisibilitySwitch(QWidget *parent = nullptr);
    QAbstractButton *toggle() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    SwitchRow *row_ = nullptr;
    Subscription changes_;
};

} // namespace orvik
