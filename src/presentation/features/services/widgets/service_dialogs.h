#pragma once

#include "presentation/features/services/bloc/services_fees_cubit.h"

#include <QString>
#include <QWidget>

#include <optional>

#include <qcorotask.h>

class QPushButton;

namespace orvik {

class AppTextField;
class FeeField;
class ToggleSwitch;

// The fee of one procedure: one fee field with the clinic's currency around it.
class ServiceFeeDialog : public QWidget {
public:
    ServiceFeeDialog(const QString &name, std::optional<double> fee, const FeeFieldAffixes &affixes,
                     QWidget *parent = nullptr);
    // The fee typed (0 for none), or none when the dialog was cancelled or dismissed.
    static QCoro::Task<std::optional<double>> ask(QWidget *context, QString name, std::optional<double> fee,
                                                  FeeFieldAffixes affixes);

    FeeField *feeField() const { return fee_; }
    QPushButton *saveButton() const { return save_; }
    QPushButton *cancelButton() const { return cancel_; }
    // A valid fee closes the dialog with it; anything else shows the reason and keeps it open.
    void submit();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    FeeField *fee_ = nullptr;
    QPushButton *save_ = nullptr;
    QPushButton *cancel_ = nullptr;
};

// A service of the clinic's own, new or edited: its name, fee and whether it asks for a tooth. Enter does
// not submit.
class CustomServiceDialog : public QWidget {
public:
    struct Start {
        bool isNew = true;
        QString name;
        std::optional<double> fee;
        bool perTooth = false;
    };
    CustomServiceDialog(const Start &start, const FeeFieldAffixes &affixes, QWidget *parent = nullptr);
    // What was typed, or none when the dialog was cancelled or dismissed.
    static QCoro::Task<std::optional<CustomServiceInput>> ask(QWidget *context, Start start, FeeFieldAffixes affixes);

    AppTextField *nameField() const { return name_; }
    FeeField *feeField() const { return fee_; }
    ToggleSwitch *toothSwitch() const { return tooth_; }
    QPushButton *saveButton() const { return save_; }
    QPushButton *cancelButton() const { return cancel_; }
    void submit();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AppTextField *name_ = nullptr;
    FeeField *fee_ = nullptr;
    ToggleSwitch *tooth_ = nullptr;
    QPushButton *save_ = nullptr;
    QPushButton *cancel_ = nullptr;
};

// The question before a service of the clinic's own is deleted.
class DeleteServiceDialog : public QWidget {
public:
    DeleteServiceDialog(const QString &name, QWidget *parent = nullptr);
    // True when the user chose to delete.
    static QCoro::Task<bool> ask(QWidget *context, QString name);

    QPushButton *deleteButton() const { return delete_; }
    QPushButton *cancelButton() const { return cancel_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPushButton *delete_ = nullptr;
    QPushButton *cancel_ = nullptr;
};

} // namespace orvik
