#pragma once

#include "domain/entities/appointment.h"
#include "domain/entities/ledger_entry.h"
#include "domain/entities/provider.h"
#include "presentation/features/ledger/rules/ledger_rules.h"

#include <QDateTime>
#include <QList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include <qcorotask.h>

class QComboBox;
class QLabel;
class QPushButton;

namespace orvik {

class AppTextField;
class SegmentedChoice;

// What the entry dialog reads; src/app fills it.
struct LedgerEntryDialogServices {
    std::function<QCoro::Task<QList<Provider>>()> activeProviders;
    std::function<QCoro::Task<QList<Appointment>>(QString patientId)> appointments;
    std::function<QDateTime()> now;
    LedgerMoneyFormat format;
    // The day pickers; the platform's and the Jalali dialog when unset. None: cancelled.
    std::function<QCoro::Task<std::optional<QDate>>(QWidget *context, QDate first, QDate initial, QDate last)> pickGregorian;
    std::function<QCoro::Task<std::optional<QDate>>(QWidget *context, QDate initial, QDateTime now)> pickJalali;
};

// Types one new line of the patient's ledger by hand: a charge, a payment, a refund or a discount. It shows
// the balance after the line while the user types, warns when a discount or a refund passes zero and
// returns the entry; it writes nothing itself. A panel of the window's modal layer.
class LedgerEntryDialog : public QWidget {
public:
    LedgerEntryDialog(QString patientId, double balance, LedgerEntryDialogServices services, QWidget *parent = nullptr);

    // The new entry, or none when cancelled or dismissed.
    static QCoro::Task<std::optional<LedgerEntry>> ask(QWidget *context, QString patientId, double balance,
                                                       LedgerEntryDialogServices services);

    LedgerEntryDraft draft() const { return draft_; }
    const LedgerEntryMessages &messages() const { return messages_; }
    QString afterLine() const;
    QString overshootLine() const;
    SegmentedChoice *kinds() const { return kinds_; }
    AppTextField *amountField() const { return amount_; }
    AppTextField *descriptionField() const { return description_; }
    QPushButton *dateButton() const { return date_; }
    QComboBox *providerBox() const { return provider_; }
    QPushButton *saveButton() const { return save_; }
    QPushButton *cancelButton() const { return cancel_; }

    void chooseKind(LedgerEntryChoice kind);
    void setDay(const QDate &day);
    void pickProvider(const std::optional<QString> &providerId);
    // Checks the draft; with every message clear, closes with the entry (once).
    void save();
    QCoro::Task<> pickDate();
    QCoro::Task<> loadProviders();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void render();
    void fillProviders();

    QString patientId_;
    double balance_;
    LedgerEntryDialogServices services_;
    LedgerEntryDraft draft_;
    LedgerEntryMessages messages_;
    QList<Provider> providers_;
    bool providerPicked_ = false;
    bool saving_ = false;
    std::shared_ptr<std::optional<LedgerEntry>> result_;
    SegmentedChoice *kinds_ = nullptr;
    QLabel *kindMessage_ = nullptr;
    QLabel *hint_ = nullptr;
    AppTextField *amount_ = nullptr;
    QLabel *after_ = nullptr;
    QLabel *overshoot_ = nullptr;
    AppTextField *description_ = nullptr;
    QLabel *dateLabel_ = nullptr;
    QPushButton *date_ = nullptr;
    QLabel *dateMessage_ = nullptr;
    QLabel *providerLabel_ = nullptr;
    QComboBox *provider_ = nullptr;
    QPushButton *save_ = nullptr;
    QPushButton *cancel_ = nullptr;

    friend class LedgerEntryDialogTestAccess;
};

// Opens the entry dialog on the window's modal layer.
QCoro::Task<std::optional<LedgerEntry>> showLedgerEntryDialog(QWidget *context, QString patientId, double balance,
                                                              LedgerEntryDialogServices services);

} // namespace orvik
