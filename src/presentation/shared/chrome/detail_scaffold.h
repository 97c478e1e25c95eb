#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QLabel;

namespace orvik {

// The frame of a detail page: an app bar (leading button, title, actions), the body, an optional bottom bar
// above the system's bottom inset and a floating action over the body. Ctrl+K and Meta+K open the command
// palette while the focus is inside the page; the frame does not take the focus itself.
class RudodazaDetailScaffold : public QWidget {
public:
    struct Args {
        QString title;
        QWidget *titleWidget = nullptr; // instead of the title text
        QWidget *leading = nullptr;
        QList<QWidget *> actions;
        QWidget *body = nullptr; // required
        QWidget *bottomBar = nullptr;
        QWidget *floatingAction = nullptr;
    };
    explicit RudodazaDetailScaffold(Args args, QWidget *parent = nullptr);

    QWidget *appBar() const { return appBar_; }
    QWidget *body() const { return body_; }
    // The title text, empty with a title control.
    QString title() const;
    // A new title text (a language change); nothing with a title control.
    void setTitle(const QString &title);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeFloatingAction();

    QWidget *appBar_ = nullptr;
    QLabel *title_ = nullptr;
    QWidget *body_ = nullptr;
    QWidget *floating_ = nullptr;
};

} // namespace orvik
