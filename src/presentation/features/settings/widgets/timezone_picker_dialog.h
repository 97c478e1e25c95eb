#pragma once

#include <QPointer>
#include <QSortFilterProxyModel>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

#include <qcorotask.h>

class QLabel;
class QListView;
class QStringListModel;

namespace orvik {

class AppTextField;

// The zone names filtered by the picker's query, in their order; each row exposes "timezone:<zone>" under
// kKeyRole and a check mark on the current zone.
class TimezoneFilterModel : public QSortFilterProxyModel {
public:
    static constexpr int kKeyRole = Qt::UserRole + 1;
    TimezoneFilterModel(QString current, QObject *parent);
    void setQuery(const QString &query);
    QVariant data(const QModelIndex &index, int role) const override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QString current_;
    QString query_;
};

// The dialog behind the clinic's time-zone setting: every zone name of the database, a search and the
// device's own zone as a shortcut. Closes with a zone name, or with nothing.
class TimezonePickerDialog : public QWidget {
public:
    using DeviceZone = std::function<QCoro::Task<QString>()>;
    TimezonePickerDialog(const QString &current, DeviceZone deviceZone, QWidget *parent = nullptr);

    // Opens the dialog on the context's window and waits for it to close.
    static QCoro::Task<std::optional<QString>> ask(QWidget *context, QString current, DeviceZone deviceZone);

    QStringList matches() const;

private:
    QCoro::Task<> resolveDevice(DeviceZone deviceZone);
    void redraw();
    void close(const std::optional<QString> &zone);

    QString current_;
    QString device_;
    QStringList all_;
    AppTextField *search_ = nullptr;
    QWidget *deviceRow_ = nullptr;
    QLabel *deviceText_ = nullptr;
    QWidget *deviceDivider_ = nullptr;
    QListView *list_ = nullptr;
    QStringListModel *names_ = nullptr;
    TimezoneFilterModel *filter_ = nullptr;
    QLabel *noMatch_ = nullptr;
};

} // namespace orvik
