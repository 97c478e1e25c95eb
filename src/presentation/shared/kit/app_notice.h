#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <exception>
#include <functional>
#include <optional>

class QLabel;
class QPropertyAnimation;
class QPushButton;
class QTimer;

namespace orvik {

// The one action of a notice: its label and what it runs.
struct NoticeAction {
    QString label;
    std::function<void()> onPressed;
};

struct NoticeOptions {
    std::optional<NoticeAction> action;
    std::optional<QColor> backgroundColor;
    int durationMs = 4000;
    bool persist = false;
};

// Whether an assistive technology drives the interface; tests may say so.
bool accessibleNavigation();
void setAccessibleNavigationForTests(std::optional<bool> on);

// A notice with an action stays until dismissed only while an assistive technology drives the interface.
bool snackPersists(const QWidget *messenger, bool hasAction);

// The short outcome of an action, for a few seconds, belonging to the window (it outlives the page that
// raised it). From a page: a snack bar along the bottom. From a dialog or sheet of the modal layer (or a
// dialog window): a notice at the top of the window, above the barrier. A new notice replaces the one
// shown at once.
void showAppNotice(QWidget *context, const QString &message, const NoticeOptions &options = {});

// The fixed failure text of the error's kind on danger, 4 s, no action. Nothing is logged here.
void showAppError(QWidget *context, std::exception_ptr error);

// The notice on screen, drawn at the top (overlay) or the bottom (snack bar).
class AppNotice : public QWidget {
    Q_OBJECT
public:
    enum class Placement { top, bottom };
    static constexpr int kFadeMs = 180;

    // The notice now on screen in the window of the view, if any.
    static AppNotice *current(const QWidget *window);

    QString message() const;
    Placement placement() const { return placement_; }
    bool persists() const { return persist_; }
    // Whether a close timer runs.
    bool timed() const;
    QPushButton *actionButton() const { return actionButton_; }
    QColor background() const;

    // Fades out, then leaves the screen.
    void close();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend void showAppNotice(QWidget *, const QString &, const NoticeOptions &);
    AppNotice(QWidget *window, Placement placement, const QString &message, const NoticeOptions &options,
              bool persist);
    void place();
    void dismiss();

    Placement placement_;
    std::optional<QColor> background_;
    bool persist_;
    bool closing_ = false;
    QLabel *text_ = nullptr;
    QPushButton *actionButton_ = nullptr;
    QTimer *timer_ = nullptr;
    QPropertyAnimation *fade_ = nullptr;
};

} // namespace orvik
