#pragma once

#include "core/async/stream.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class QVariantAnimation;

namespace orvik {

class AppRouter;
class IconView;

// The strip that tells the clinic owner, on any screen, how many new devices wait for a decision, with
// "Review" opening the devices page. It sizes to nothing for anyone who may not manage devices, while no
// device waits (this installation's own request not counted) and on the devices page itself.
class DeviceRequestBanner : public QWidget {
public:
    explicit DeviceRequestBanner(QWidget *parent = nullptr);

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
    void followWatcher();
    void followRouter();
    void evaluate();
    void tint();

    QWidget *bar_ = nullptr;
    IconView *icon_ = nullptr;
    QLabel *message_ = nullptr;
    QPushButton *review_ = nullptr;
    std::optional<int> shown_;
    Subscription revision_;
    Subscription built_;
    Subscription waiting_;
    QPointer<AppRouter> router_;
    QColor ground_;
    QVariantAnimation *fade_ = nullptr;
};

} // namespace orvik
