#pragma once

#include "presentation/features/patients/bloc/patient_list_bloc.h"
#include "presentation/features/patients/widgets/patient_list_model.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

#include <qcorotask.h>

class QAbstractButton;
class QListView;
class QStackedLayout;

namespace orvik {

class AppTextField;
class EmptyState;
class ListDetailLayout;
class PrimaryButton;
class RudodazaScaffold;

// What the directory page needs besides its holder's reads. Filled in src/app; tests give fakes.
struct PatientListPageActions {
    PatientListActions list;
    std::function<bool()> canImport; // may throw: counts as no
    std::function<QString(const QString &raw)> phone; // as the clinic groups it
    // Opens the appointment form for a lead: true when an appointment was saved.
    std::function<QCoro::Task<bool>(QWidget *context, std::optional<QDateTime> day, QString notes)> book;
    std::function<QCoro::Task<bool>(QString requestId)> markScheduled;
    // The profile of the patient embedded in the detail pane.
    std::function<QWidget *(const QString &patientId, QWidget *parent)> detail;
    // Opens a location above the directory; completes when that page left (true) or false when it never came.
    std::function<QCoro::Task<bool>(QWidget *context, QString location)> open;
};

// "/patients": the clinic's directory. The search, the segment and tag chips and a list painted by one
// delegate over a model told by id; beside the selected patient's profile from 840 px wide.
class PatientListPage : public QWidget {
public:
    PatientListPage(PatientListPageActions actions, QWidget *parent = nullptr);
    ~PatientListPage() override;

    PatientListBloc &bloc() const { return *bloc_; }
    PatientListModel &model() { return model_; }
    // The rows the search lets through, as the list shows them.
    PatientSearchFilter &shown() { return filter_; }
    QListView *list() const { return list_; }
    PatientRowDelegate *delegate() const { return delegate_; }
    AppTextField *searchField() const { return search_; }
    QList<QAbstractButton *> segmentChips() const { return segmentChips_; }
    QList<QAbstractButton *> tagChips() const { return tagChips_; }
    QAbstractButton *importButton() const { return import_; }
    ListDetailLayout *panes() const { return panes_; }
    EmptyState *shownEmptyState() const;
    std::optional<QString> selectedId() const { return selected_; }
    // What the content shows: "loading", "error", "list", "empty:archived", "empty:noMatch", "empty:filtered",
    // "empty:none", "empty:leads" or "" (initial).
    QString contentShown() const { return shown_; }

    void openRow(const QModelIndex &index);
    QCoro::Task<> scheduleLead(WaitlistEntry lead);

protected:
    void changeEvent(QEvent *event) override;

private:
    void build();
    QWidget *buildListPane(QWidget *parent);
    void retranslate();
    void render();
    void renderTagChips(const PatientListLoaded &loaded);
    void renderRows(const PatientListLoaded &loaded);
    QCoro::Task<> openAndReload(QString location);
    bool persian() const;

    PatientListPageActions actions_;
    PatientListBloc *bloc_ = nullptr;
    PatientListModel model_;
    PatientSearchFilter filter_;
    quint64 rowsVersion_ = 0;
    std::optional<QString> rowsSelected_;
    bool rowsLeads_ = false;
    PatientDerivedStates rowsDerived_;
    QHash<QString, QList<PatientTag>> rowsTags_;
    QListView *list_ = nullptr;
    PatientRowDelegate *delegate_ = nullptr;
    RudodazaScaffold *frame_ = nullptr;
    ListDetailLayout *panes_ = nullptr;
    EmptyState *placeholder_ = nullptr;
    AppTextField *search_ = nullptr;
    QList<QAbstractButton *> segmentChips_;
    QWidget *tagStrip_ = nullptr;
    QWidget *tagRow_ = nullptr;
    QList<QAbstractButton *> tagChips_;
    QStringList tagLabelsShown_;
    QAbstractButton *import_ = nullptr;
    PrimaryButton *newPatient_ = nullptr;
    QStackedLayout *content_ = nullptr;
    QWidget *loading_ = nullptr;
    EmptyState *error_ = nullptr;
    EmptyState *emptyArchived_ = nullptr;
    EmptyState *emptySearch_ = nullptr;
    EmptyState *emptyNone_ = nullptr;
    EmptyState *emptyLeads_ = nullptr;
    QString shown_;
    std::optional<QString> selected_;
    QPointer<QWidget> detail_;
    bool firstFill_ = true;
};

} // namespace orvik
