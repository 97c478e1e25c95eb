#pragma once

#include "domain/entities/device_record.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

#include <qcorotask.h>

class QLabel;
class QPushButton;

namespace orvik {

class AppTextField;

// The question before a device action: the machine (its icon, title, platform and people) above the body,
// Cancel and the confirming action.
class DeviceConfirmDialog : public QWidget {
public:
    struct Question {
        QString title;
        QString body;
        QString confirmLabel;
        DeviceGroup group;
        QStringList people;
    };
    DeviceConfirmDialog(const Question &question, QWidget *parent);
    QPushButton *confirmButton() const { return confirm_; }
    QPushButton *cancelButton() const { return cancel_; }
    // True only when the action was confirmed; dismissing counts as Cancel.
    static QCoro::Task<bool> ask(QWidget *context, Question question);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPushButton *confirm_ = nullptr;
    QPushButton *cancel_ = nullptr;
};

// The machine's name: one field capped at 40 code points, with a counter that tells what remains. Closes
// with the field's text on Save or Enter, with nothing on Cancel.
class DeviceRenameDialog : public QWidget {
public:
    static constexpr int kMaxName = 40;
    DeviceRenameDialog(const QString &current, QWidget *parent);
    AppTextField *field() const { return field_; }
    QLabel *counter() const { return counter_; }
    QPushButton *saveButton() const { return save_; }
    static QCoro::Task<std::optional<QString>> ask(QWidget *context, QString current);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void count();
    AppTextField *field_ = nullptr;
    QLabel *counter_ = nullptr;
    QPushButton *save_ = nullptr;
    QString accepted_;
};

} // namespace orvik
