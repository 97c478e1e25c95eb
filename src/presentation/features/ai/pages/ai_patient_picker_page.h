#pragma once

#include "core/async/clock.h"
#include "domain/entities/patient.h"
#include "presentation/router/page_arguments.h"
#include "presentation/shared/kit/id_list_model.h"

#include <QListView>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>
#include <optional>

#include <qcorotask.h>

class QLineEdit;
class QKeyEvent;
class QStackedLayout;
class QToolButton;

namespace orvik {

class EmptyState;
class ErrorView;
class RudodazaDetailScaffold;

// What the picker reads: the clinic's patients, its search, the phone written for direction, the clock of the
// debounce and how a route opens.
struct AiPickerServices {
    std::function<QCoro::Task<QList<Patient>>()> allPatients;
    std::function<QCoro::Task<QList<Patient>>(QString query)> searchPatients;
    std::function<QString(const QString &phone)> isolatedPhone; // none: the phone as stored
    Clock *clock = nullptr; // the system clock when none
    std::function<void(const QString &route)> open; // none: pushes on the app's router
    std::function<void()> back; // none: the router's back
};

struct AiPickerRow {
    QString id;
    QString initial;
    QString title;
    QString subtitle; // empty: no phone
    QString chip; // empty: none
    bool operator==(const AiPickerRow &) const = default;
};

namespace AiPickerRole {
enum : int { initial = Qt::UserRole + 1, subtitle, chip };
}

class AiPickerModel : public IdListModel<AiPickerRow> {
public:
    using IdListModel::IdListModel;
    QVariant data(const QModelIndex &index, int role) const override;

protected:
    QString idOf(const AiPickerRow &row) const override { return row.id; }
    QList<int> changedRoles(const AiPickerRow &before, const AiPickerRow &after) const override;
};

// A row as a card: the round avatar with the letter, name and phone, the status chip and a chevron.
class AiPickerDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// The patient picker of the AI tools and the radiology entries: a search by name (250 ms after the last key, or at
// once on Enter, which opens the one patient found) over the clinic's patients; a chosen patient opens the page
// the route gave, and the picker stays below it.
class AiPatientPickerPage : public QWidget, public RoutedPage {
public:
    AiPatientPickerPage(const PageArguments &arguments, AiPickerServices services, QWidget *parent = nullptr);
    ~AiPatientPickerPage() override;
    void updateArguments(const PageArguments &) override { }

    QString title() const { return title_; }
    QLineEdit *searchField() const;
    QListView *list() const { return list_; }
    QWidget *listView() const { return listBox_; }
    AiPickerModel *model() const { return model_; }
    EmptyState *emptyView() const { return empty_; }
    ErrorView *errorView() const { return error_; }
    QWidget *loadingView() const { return loading_; }
    QWidget *shownView() const;
    const QList<Patient> &patients() const { return patients_; }
    int loadsStarted() const { return loadsStarted_; }
    // Enter in the field: the search at once; the one patient found opens.
    QCoro::Task<> submit();

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void retranslate();
    void typed();
    void choose(const QString &patientId);
    void showRows();
    void goBack();
    Clock &clock() const;
    static QCoro::Task<> load(QPointer<AiPatientPickerPage> self, QString query);
    static QCoro::Task<> debounce(QPointer<AiPatientPickerPage> self, int generation);

    AiPickerServices services_;
    QString title_;
    std::function<QString(const QString &)> destination_;
    RudodazaDetailScaffold *frame_ = nullptr;
    QToolButton *back_ = nullptr;
    class AppTextField *search_ = nullptr;
    QStackedLayout *stack_ = nullptr;
    QWidget *states_ = nullptr;
    QWidget *loading_ = nullptr;
    EmptyState *empty_ = nullptr;
    ErrorView *error_ = nullptr;
    QWidget *listBox_ = nullptr;
    QListView *list_ = nullptr;
    AiPickerModel *model_ = nullptr;
    QList<Patient> patients_;
    bool loadingNow_ = true;
    int debounceGeneration_ = 0;
    int loadGeneration_ = 0;
    int loadsStarted_ = 0;
    bool focused_ = false;
};

} // namespace orvik
