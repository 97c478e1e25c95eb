#pragma once

#include <QString>
#include <QWidget>

#include <qcorotask.h>

class QPushButton;
class QLabel;

namespace orvik {

// What this device holds that the server has not got: outbox changes still to send (parked rows and the
// audit and alert rows not counted) and files that never reached the cloud and still exist.
struct UnsyncedCounts {
    int changes = 0;
    int files = 0;

    friend bool operator==(const UnsyncedCounts &, const UnsyncedCounts &) = default;
};

// Never fails: a count that cannot be taken, or whose service is not registered, is 0.
QCoro::Task<UnsyncedCounts> unsyncedOnThisDevice();

// The two sign-out questions: "Log out?" when everything reached the server, else the warning with the
// counts. Cancel answers false and the filled button true.
class SignOutDialog : public QWidget {
public:
    // counts of 0 and 0 make the plain log-out question
    SignOutDialog(UnsyncedCounts counts, QWidget *parent);
    QString title() const;
    // The paragraphs in order: the body, or the changes then the files paragraph.
    QList<QLabel *> paragraphs() const { return paragraphs_; }
    QPushButton *confirmButton() const { return confirm_; }
    QPushButton *cancelButton() const { return cancel_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *title_ = nullptr;
    QList<QLabel *> paragraphs_;
    QPushButton *confirm_ = nullptr;
    QPushButton *cancel_ = nullptr;
};

// True when the user confirmed, or when nothing needs confirming (nothing unsynced and askEvenIfSynced
// false). False when the context is gone by the time the counts are known, or the dialog is dismissed.
QCoro::Task<bool> confirmLogOut(QWidget *context, bool askEvenIfSynced = true);

// Signs out without asking: the server is given its limit, the device is signed out whatever it answers,
// then the router goes to "/login" while the context is still there.
QCoro::Task<> logOutNow(QWidget *context);

// Asks only when something is unsynced, then signs out.
QCoro::Task<> logOutFromUi(QWidget *context);

// The shell's sign-out: asks always (the warning when something is unsynced), then signs out on yes.
QCoro::Task<> logOutAfterAsking(QWidget *context);

} // namespace orvik
