#include "presentation/shared/kit/fade_in.h"

#include <QApplication>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QPropertyAnimation>
#include <QTimer>

namespace orvik {

namespace {

class FirstShowFade final : public QObject {
public:
    FirstShowFade(QWidget *widget, std::chrono::milliseconds delay, std::chrono::milliseconds duration)
        : QObject(widget), widget_(widget), delay_(delay), duration_(duration)
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == widget_ && event->type() == QEvent::Show) {
            widget_->removeEventFilter(this);
            start();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void start()
    {
        if (!fadesRun() || widget_->graphicsEffect()) {
            deleteLater();
            return;
        }
        auto *opacity = new QGraphicsOpacityEffect(widget_);
        opacity->setOpacity(0);
        widget_->setGraphicsEffect(opacity);
        auto *fade = new QPropertyAnimation(opacity, "opacity", this);
        fade->setDuration(static_cast<int>(duration_.count()));
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        fade->setEasingCurve(QEasingCurve::OutCubic);
        const QPointer<QWidget> widget(widget_);
        connect(fade, &QPropertyAnimation::finished, this, [this, widget, opacity] {
            // an effect costs every repaint: the widget paints plainly again once it is in
            if (widget && widget->graphicsEffect() == opacity)
                widget->setGraphicsEffect(nullptr);
            deleteLater();
        });
        QTimer::singleShot(delay_, fade, [fade] { fade->start(); });
    }

    QWidget *widget_;
    std::chrono::milliseconds delay_;
    std::chrono::milliseconds duration_;
};

} // namespace

bool fadesRun()
{
    return QApplication::isEffectEnabled(Qt::UI_General) && QApplication::isEffectEnabled(Qt::UI_FadeMenu);
}

void fadeInOnFirstShow(QWidget *widget, std::chrono::milliseconds delay, std::chrono::milliseconds duration)
{
    if (widget)
        new FirstShowFade(widget, delay, duration);
}

} // namespace orvik
