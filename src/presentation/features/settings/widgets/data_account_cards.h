#pragma once

#include "core/async/clock.h"
#include "domain/entities/account_deletion_request.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include <qcorotask.h>

class QScrollArea;

namespace orvik {

class AccountDeletionRequestRepository;
class AppTextField;
class ClinicDataExport;
class DemoSeedService;
class PrimaryButton;
class SampleDataService;
class SecondaryButton;
class SpinnerView;
class SwitchRow;
class TextButton;
class UpdateService;
struct ExportSyncState;

// What the data and account cards call, filled by the composition root. A missing service makes its card's
// reads count as none and its actions fail with the shared error message.
struct DataAccountServices {
    std::shared_ptr<DemoSeedService> demo;
    std::shared_ptr<SampleDataService> samples;
    std::shared_ptr<ClinicDataExport> exporter;
    // This device's sync state for the stale-copy check (default: ClinicDataExport::currentSyncState).
    std::function<QCoro::Task<ExportSyncState>()> syncState;
    std::shared_ptr<AccountDeletionRequestRepository> deletions;
    // The user signed in to the backend; none when nobody is.
    std::function<std::optional<QString>()> signedInUserId;
    std::function<QString()> clinicName;
    // Who sees which card: an owner or manager (demo, export, sample data with the settings right), the
    // holder of the account deletion right.
    std::function<bool()> clinicAdmin;
    std::function<bool()> canDeleteAccount;
    // This device's crash-report choice (default: CrashReporter::userEnabled / setUserEnabled).
    std::function<bool()> crashReportsOn;
    std::function<QCoro::Task<>(bool)> setCrashReports;
    // Opens a location above the current page (default: the router of the context's scope).
    std::function<void(QWidget *context, QString location)> push;
    Clock *clock = nullptr;
};

// "v" and the version the update service has already read, without waiting; empty before it is known.
QString appVersionLabel(const UpdateService *update);

// This device's switch for error reports, on by default. A flip shows at once; the choice is stored
// and crash reporting started or stopped behind it.
class CrashReportsToggle : public QWidget {
public:
    CrashReportsToggle(const DataAccountServices &services, QWidget *parent = nullptr);
    bool isOn() const { return on_; }
    SwitchRow *row() const { return row_; }

private:
    std::function<QCoro::Task<>(bool)> set_;
    SwitchRow *row_ = nullptr;
    bool on_ = true;
};

// Adds the fully charted demo patient, or takes her out again.
class DemoPatientCard : public QWidget {
public:
    DemoPatientCard(DataAccountServices services, QWidget *parent = nullptr);
    bool busy() const { return busy_; }
    bool present() const { return present_; }
    PrimaryButton *addButton() const { return add_; }
    SecondaryButton *removeButton() const { return remove_; }
    QCoro::Task<> refresh();
    QCoro::Task<> seed();
    QCoro::Task<> remove();

private:
    void render();

    DataAccountServices services_;
    PrimaryButton *add_ = nullptr;
    SecondaryButton *remove_ = nullptr;
    bool busy_ = false;
    bool present_ = false;
};

// Counts the sample ledger lines and clears them.
class SampleDataCard : public QWidget {
public:
    SampleDataCard(DataAccountServices services, QWidget *parent = nullptr);
    SecondaryButton *button() const { return button_; }
    int count() const { return count_; }
    QCoro::Task<> recount();
    QCoro::Task<> clear();

private:
    void render();

    DataAccountServices services_;
    SecondaryButton *button_ = nullptr;
    int count_ = 0;
};

// Writes this device's copy of the clinic's records into one JSON file, after the stale-copy check.
class ExportDataCard : public QWidget {
public:
    ExportDataCard(DataAccountServices services, QWidget *parent = nullptr);
    SecondaryButton *button() const { return button_; }
    bool busy() const { return busy_; }
    QCoro::Task<> exportData();
    // True when the export may go on: nothing stale, the state unreadable, or "Export anyway".
    QCoro::Task<bool> confirmStale();

private:
    DataAccountServices services_;
    SecondaryButton *button_ = nullptr;
    bool busy_ = false;
};

// What the deletion dialog closes with: the reason and the contact, trimmed, each possibly empty.
struct DeletionInput {
    QString reason;
    QString contact;
};

// The deletion dialog: why, how to reach the owner, and the confirmation word that enables the request.
class DeleteAccountDialog : public QWidget {
public:
    explicit DeleteAccountDialog(QWidget *parent = nullptr);
    AppTextField *reasonField() const { return reason_; }
    AppTextField *contactField() const { return contact_; }
    AppTextField *confirmField() const { return confirm_; }
    PrimaryButton *submitButton() const { return submit_; }
    TextButton *cancelButton() const { return cancel_; }
    // The input, or none when it was cancelled or dismissed.
    static QCoro::Task<std::optional<DeletionInput>> ask(QWidget *context);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void evaluate();

    AppTextField *reason_ = nullptr;
    AppTextField *contact_ = nullptr;
    AppTextField *confirm_ = nullptr;
    PrimaryButton *submit_ = nullptr;
    TextButton *cancel_ = nullptr;
};


// Files the request to delete the clinic's account, shows it while it is open, and withdraws it.
class DeleteAccountCard : public QWidget {
public:
    DeleteAccountCard(DataAccountServices services, QWidget *parent = nullptr);
    bool loading() const { return loading_; }
    const std::optional<AccountDeletionRequest> &openRequest() const { return open_; }
    SecondaryButton *requestButton() const { return request_; }
    TextButton *withdrawButton() const { return withdraw_; }
    QWidget *pendingBox() const { return pending_; }
    QCoro::Task<> reload();
    QCoro::Task<> requestDeletion();
    QCoro::Task<> withdraw();

private:
    void render();
    // The store call, then the notice and a reload; a failure shows the shared message and changes nothing.
    QCoro::Task<> writeThenReload(std::function<QCoro::Task<>()> write, QString done);

    DataAccountServices services_;
    SpinnerView *spinner_ = nullptr;
    SecondaryButton *request_ = nullptr;
    QWidget *pending_ = nullptr;
    TextButton *withdraw_ = nullptr;
    bool loading_ = true;
    std::optional<AccountDeletionRequest> open_;
};

// A question of the cards: the title, the lines of a scrollable body, Cancel and a filled confirming
// action (in danger for a destructive one). True only for the confirming action.
class CardQuestionDialog : public QWidget {
public:
    CardQuestionDialog(const QString &title, const QStringList &lines, const QString &confirmLabel, bool danger,
                       QWidget *parent = nullptr);
    QString title() const { return title_; }
    QStringList lines() const { return lines_; }
    PrimaryButton *confirmButton() const { return confirm_; }
    TextButton *cancelButton() const { return cancel_; }
    static QCoro::Task<bool> ask(QWidget *context, const QString &title, const QStringList &lines,
                                 const QString &confirmLabel, bool danger = false);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString title_;
    QStringList lines_;
    PrimaryButton *confirm_ = nullptr;
    TextButton *cancel_ = nullptr;
};


} // namespace orvik
