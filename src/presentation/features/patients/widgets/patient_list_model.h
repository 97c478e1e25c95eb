#pragma once

#include "data/analytics/operations_service.h"
#include "domain/entities/patient.h"
#include "domain/entities/patient_tag.h"
#include "domain/use_cases/front_desk/patient_segment.h"
#include "presentation/shared/kit/id_list_model.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>

#include <functional>
#include <memory>
#include <optional>

class QListView;
class QTimer;

namespace orvik {

// What one card of the directory shows: a patient with its status and tags, or a lead.
struct PatientRowData {
    std::optional<Patient> patient;
    PatientDisplayStatus status = PatientDisplayStatus::active;
    QList<PatientTag> tags;
    std::optional<WaitlistEntry> lead;
    QString phone; // as stored (the delegate groups it as the clinic shows it), empty without one
    QString requested; // a lead's requested day as the locale writes it
    bool selected = false;
    quint64 serial = 0; // a new one for every row value made, so a kept height never outlives its row
};
// The patients a list shows and what their rows read of the holder: each row is made from it only when a
// view first asks for it, so a roster of a hundred thousand costs what the screen shows.
struct PatientRowSource {
    QList<Patient> patients;
    PatientDerivedStates derived;
    QHash<QString, QList<PatientTag>> tags;
    std::optional<QString> selected;
};
struct PatientRow {
    QString id;
    std::shared_ptr<const PatientRowData> data; // a lead's, made at once; a patient's is made when asked
    int source = -1; // the patient's place in the source
};

namespace PatientRowRole {
enum : int { data = Qt::UserRole + 1, selected };
}

// The directory's rows, told to the view by id. A patient's row value is made when first asked and kept
// while the source stays; a new source reuses the value of every row that shows the same, so a height kept
// for it still holds.
class PatientListModel : public IdListModel<PatientRow> {
public:
    using IdListModel::IdListModel;
    QVariant data(const QModelIndex &index, int role) const override;
    const PatientRowData *rowData(const QModelIndex &index) const;
    // The leads' rows, made at once.
    void setLeads(const QList<PatientRow> &rows);
    // Every patient of the source in its order; the rows are made later, as they are asked for.
    void setPatients(std::shared_ptr<const PatientRowSource> source);
    // Row values made since the last source (tests).
    int rowsMade() const { return made_; }

protected:
    QString idOf(const PatientRow &row) const override { return row.id; }
    QList<int> changedRoles(const PatientRow &before, const PatientRow &after) const override;

private:
    std::shared_ptr<const PatientRowSource> source_;
    mutable QHash<QString, std::shared_ptr<const PatientRowData>> values_;
    mutable QHash<QString, std::shared_ptr<const PatientRowData>> before_; // of the last source, for reuse
    mutable int made_ = 0;
    mutable quint64 serial_ = 0;
};

// The rows a search lets through, by id; none lets every row through.
class PatientSearchFilter : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void setShown(std::optional<QSet<QString>> ids);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    std::optional<QSet<QString>> shown_;
};

// The data of a row of the model or of a filter over it.
const PatientRowData *patientRowDataOf(const QModelIndex &index);

// Paints a directory card: the round initial (or the lead's mark), the name, then the phone left to right,
// the status chip and the tag pills, wrapping; a chevron, or a lead's "Schedule". Heights follow the
// content and are kept per width. The first twelve rows fade and slide in, 40 ms apart.
class PatientRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit PatientRowDelegate(QListView *view);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // Off for pictures: every row is drawn where it rests.
    void setAnimated(bool animated);
    // Starts the entrance of the first rows again (a new list).
    void restartEntrance();
    // The "Schedule" button of a lead's card, in the viewport.
    QRect scheduleRect(const QStyleOptionViewItem &option, const QModelIndex &index) const;
    void setTexts(QString schedule, QString leadChip, QString noPhone);
    // How a stored phone is shown; the answers are kept, so only the rows painted are grouped.
    void setPhoneFormat(std::function<QString(const QString &)> format);
    QString shownPhone(const QString &raw) const;
    int heightsComputed() const { return heightsComputed_; }

signals:
    void scheduleRequested(const QModelIndex &index);

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    struct Height {
        quint64 serial = 0;
        int width = 0;
        int height = 0;
    };
    int heightOf(const QStyleOptionViewItem &option, const PatientRowData &row, int width) const;
    double entrance(int row) const;

    QPointer<QListView> view_;
    QTimer *tick_ = nullptr;
    QElapsedTimer since_;
    bool animated_ = true;
    QString schedule_;
    QString leadChip_;
    QString noPhone_;
    mutable QHash<QString, Height> heights_;
    std::function<QString(const QString &)> phoneFormat_;
    mutable QHash<QString, QString> phones_;
    mutable int heightsComputed_ = 0;
};

} // namespace orvik
