#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QVariantAnimation;

namespace orvik {

class AppRouter;
class IconView;

// What the strip reads: how many machines wait (none while no watcher is built), whether the user may manage
// devices, and a call back on every change of these. `shared()` reads the process-wide DeviceRequestWatcher,
// the session's rights and its revision.
struct DeviceRequestFeed {
    std::function<std::optional<int>()> waiting;
    std::function<bool()> mayManage;
    // Calls `changed` on every change until the returned holder is dropped.
    std::function<std::shared_ptr<void>(std::function<void()> changed)> follow;
    static DeviceRequestFeed shared();
};

// The strip that tells the clinic owner, on any screen, how many new devices wait for a decision, with
// "Review" opening the devices page. It sizes to nothing for anyone who may not manage devices, while no
// device waits (this installation's own request not counted) and on the devices page itself.
class DeviceRequestBanner : public QWidget {
public:
    explicit DeviceRequestBanner(QWidget *parent = nullptr, DeviceRequestFeed feed = DeviceRequestFeed::shared());

    // The number the strip shows, none when it shows nothing.
    static std::optional<int> countToShow(bool mayManage, bool watcherBuilt, int waiting, const QString &location);
    std::optional<int> shownCount() const { return shown_; }
    QLabel *message() const { return message_; }
    QPushButton *reviewButton() const { return review_; }

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void followRouter();
    void evaluate();
    void tint();

    QWidget *bar_ = nullptr;
    IconView *icon_ = nullptr;
    QLabel *message_ = nullptr;
    QPushButton *review_ = nullptr;
    std::optional<int> shown_;
    DeviceRequestFeed feed_;
    std::shared_ptr<void> following_;
    QPointer<AppRouter> router_;
    QColor ground_;
    QVariantAnimation *fade_ = nullptr;
};

} // namespace orvik
