#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

#include <qcorotask.h>

class QLabel;
class QPushButton;

namespace orvik {

class PrimaryButton;
class RudodazaAuthScaffold;

// What the page asks of the application shell, which lives above this layer.
struct DeviceNotReadyActions {
    // Starts the clinic's sync again, which retries clearing the other clinic's data.
    std::function<QCoro::Task<>()> retry;
    // Whether clearing still fails for the signed-in clinic (none: it counts as still failing).
    std::function<bool()> stillFailing;
    // Signs out at once, without asking (the router then shows the sign-in page).
    std::function<void(QWidget *page)> signOut;
    std::function<void(QWidget *page)> goHome;
};

// Shown while another clinic's data could not be cleared from this device: why, a retry, and sign-out.
class DeviceNotReadyPage : public QWidget {
    Q_OBJECT
public:
    explicit DeviceNotReadyPage(DeviceNotReadyActions actions, QWidget *parent = nullptr);

    bool busy() const { return busy_; }
    bool stillFailing() const { return stillFailing_; }

    void retry();

protected:
    void changeEvent(QEvent *event) override;

private:
    static QCoro::Task<> runRetry(QPointer<DeviceNotReadyPage> self);
    void rebuild();

    std::shared_ptr<const DeviceNotReadyActions> actions_;
    bool busy_ = false;
    bool stillFailing_ = false;
    RudodazaAuthScaffold *frame_ = nullptr;
    QLabel *explanation_ = nullptr;
    QWidget *stillFailingBlock_ = nullptr;
    QLabel *stillFailingLine_ = nullptr;
    PrimaryButton *retry_ = nullptr;
    QPushButton *logOut_ = nullptr;
};

} // namespace orvik
