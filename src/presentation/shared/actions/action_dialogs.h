#pragma once

#include <QString>
#include <QWidget>

#include <optional>

#include <qcorotask.h>

class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

namespace orvik {

class AppTextField;

// The ground of a dialog panel: the surface inside a rounded 1 px border.
void paintDialogSurface(QWidget *dialog);
// A dialog's closing row: Cancel, then the confirming action, at the end.
QHBoxLayout *dialogButtonRow(QPushButton *cancel, QPushButton *confirm);
// A form dialog's column: the panel fixed at that width, the extra-wide space around its content (large below)
// and large space between its rows.
QVBoxLayout *dialogColumn(QWidget *dialog, int width);

// The payment dialog of the quick actions: one amount field with the clinic's currency, an optional note on
// what awaits insurance, Cancel and Save. Closes its panel with the amount, or with none.
class PaymentDialog : public QWidget {
public:
    PaymentDialog(std::optional<double> suggested, double awaitingInsurance, QWidget *parent = nullptr);
    AppTextField *amountField() const { return amount_; }
    // The insurance note, empty when there is none.
    QString note() const { return note_; }
    QPushButton *saveButton() const { return save_; }
    QPushButton *cancelButton() const { return cancel_; }
    // A finite amount above 0 closes the dialog with it; anything else shows the error and keeps it open.
    void submit();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AppTextField *amount_ = nullptr;
    QString note_;
    QPushButton *save_ = nullptr;
    QPushButton *cancel_ = nullptr;
};

// The amount the user entered, or none when the dialog was cancelled or dismissed.
QCoro::Task<std::optional<double>> askPaymentAmount(QWidget *context, std::optional<double> suggested,
                                                    double awaitingInsurance);

// A question with Cancel and a confirming action drawn in the theme's danger colour.
class ConfirmDialog : public QWidget {
public:
    ConfirmDialog(const QString &message, const QString &confirmLabel, QWidget *parent = nullptr);
    QPushButton *confirmButton() const { return confirm_; }
    QPushButton *cancelButton() const { return cancel_; }
    QString message() const { return message_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString message_;
    QPushButton *confirm_ = nullptr;
    QPushButton *cancel_ = nullptr;
};

// True only when the confirming action was pressed; dismissing counts as Cancel.
QCoro::Task<bool> askToConfirm(QWidget *context, const QString &message, const QString &confirmLabel);

} // namespace orvik
