#pragma once

#include "domain/entities/patient.h"
#include "domain/use_cases/front_desk/patient_search.h"
#include "presentation/shared/kit/id_list_model.h"

#include <QList>
#include <QSortFilterProxyModel>
#include <QString>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>
#include <optional>

#include <qcorotask.h>

class QLabel;
class QListView;
class QStackedLayout;

namespace orvik {

class AppTextField;
class ScheduleTexts;
enum class NotBookableReason;

// One row of the patient sheet: a patient, or the stand-in of a kept patient not yet on this device.
struct BookingPatientRow {
    QString id;
    QString title;
    QStringList subtitles;
    bool selected = false;
    bool placeholder = false;
    PatientSearchKeys keys;
};

class PatientPickModel : public IdListModel<BookingPatientRow> {
public:
    enum Role { SubtitleRole = Qt::UserRole + 1, SelectedRole, PlaceholderRole };
    using IdListModel::IdListModel;
    QVariant data(const QModelIndex &index, int role) const override;

protected:
    QString idOf(const BookingPatientRow &row) const override { return row.id; }
    QList<int> changedRoles(const BookingPatientRow &before, const BookingPatientRow &after) const override;
};

// The rows the query keeps: the patients that match it, and the placeholder while the query is blank.
class PatientPickFilter : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void setQuery(const QString &query);
    QString query() const { return query_; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QString query_;
};

// A patient row: the person glyph, the name, its muted lines and the check of the chosen patient.
class PatientPickDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

QString notBookableText(const ScheduleTexts &texts, NotBookableReason reason);
// The rows of the sheet before any query: the placeholder of a kept patient not on this device, the kept
// patient, then every active and inactive patient.
QList<BookingPatientRow> patientPickRows(const ScheduleTexts &texts, const QList<Patient> &patients,
                                      const std::optional<QString> &selectedId, const std::optional<QString> &keepId,
                                      const std::optional<Patient> &keep,
                                      const std::function<QString(const QString &)> &isolatedPhone);

// The sheet that picks a patient for a booking.
class BookingPatientSheet : public QWidget {
public:
    struct Start {
        QList<Patient> patients;
        std::optional<QString> selectedId;
        std::optional<QString> keepId;
        std::optional<Patient> keep;
        // how a phone number is written in a row (the clinic's format, kept left to right)
        std::function<QString(const QString &)> isolatedPhone;
    };
    BookingPatientSheet(const Start &start, QWidget *parent = nullptr);
    static QCoro::Task<std::optional<QString>> ask(QWidget *context, Start start);

    AppTextField *search() const { return search_; }
    QListView *list() const { return list_; }
    PatientPickModel &model() { return model_; }
    PatientPickFilter &filter() { return filter_; }
    QLabel *emptyLabel() const { return empty_; }
    // Rows shown now, in order.
    QStringList shownIds() const;
    void pick(const QModelIndex &index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refilter();

    PatientPickModel model_;
    PatientPickFilter filter_;
    AppTextField *search_ = nullptr;
    QListView *list_ = nullptr;
    QLabel *empty_ = nullptr;
    QStackedLayout *stack_ = nullptr;
};

QCoro::Task<std::optional<QString>> showBookingPatientSearch(QWidget *context, BookingPatientSheet::Start start);

// The form's patient field: the chosen patient by name; a tap opens the sheet.
class BookingPatientField : public QWidget {
    Q_OBJECT
public:
    explicit BookingPatientField(QWidget *parent = nullptr);

    void setPatients(const QList<Patient> &patients);
    void setKept(const std::optional<QString> &keepId, const std::optional<Patient> &keep);
    void setPhoneFormat(std::function<QString(const QString &)> isolatedPhone);
    void setValue(const std::optional<QString> &id);
    std::optional<QString> value() const { return value_; }
    // The shown name of the value.
    QString label() const;
    // "Required" while no patient is chosen; true when it passes.
    bool validate();
    QString error() const;
    QWidget *box() const { return box_; }
    QCoro::Task<> open();
    void retranslate();

signals:
    void changed(const QString &id);

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void render();
    void restyle();

    QList<Patient> patients_;
    std::optional<QString> keepId_;
    std::optional<Patient> keep_;
    std::function<QString(const QString &)> isolatedPhone_;
    std::optional<QString> value_;
    QWidget *box_ = nullptr;
    QLabel *caption_ = nullptr;
    QLabel *name_ = nullptr;
    QLabel *error_ = nullptr;
    bool opening_ = false;
};

} // namespace orvik
