#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

#include <qcorotask.h>

class QLabel;
class QVBoxLayout;

namespace orvik {

enum class AdminTab { team, clinic };

// The shell's one piece of state: the bar its current tab page wants pinned at the window's bottom.
class AdminBarHolder : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    QWidget *bar() const { return bar_; }
    // None removes the bar.
    void setBar(QWidget *bar);

signals:
    void changed();

private:
    QPointer<QWidget> bar_;
};

// The marker above a tab page that carries the shell's bar holder; it owns nothing.
class AdminBottomBarSlot : public QWidget {
public:
    AdminBottomBarSlot(AdminBarHolder *holder, QWidget *parent);
    AdminBarHolder *holder() const { return holder_; }
    // The holder of the nearest enclosing slot, or none outside an admin shell.
    static AdminBarHolder *maybeOf(const QWidget *place);

private:
    QPointer<AdminBarHolder> holder_;
};

// The one page frame of the clinic's administration: title, back button, the tab's body and the bar the
// tab page hands over through the slot.
class AdminShellPage : public QWidget {
public:
    using BodyFactory = std::function<QWidget *(AdminTab tab, QWidget *parent)>;
    AdminShellPage(AdminTab tab, BodyFactory body, QWidget *parent = nullptr);
    ~AdminShellPage() override;

    static QString titleFor(AdminTab tab, QWidget *context);
    static AdminTab tabOf(const QString &argument);

    AdminTab tab() const { return tab_; }
    AdminBarHolder *holder() const { return holder_; }
    QWidget *body() const { return body_; }
    QWidget *bottomBar() const { return shownBar_; }
    // The back button: the tab page may hold it up; then the previous page, or home when there is none.
    QCoro::Task<> goBack();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void showBar();

    AdminTab tab_;
    AdminBarHolder *holder_ = nullptr;
    QLabel *title_ = nullptr;
    QWidget *body_ = nullptr;
    QVBoxLayout *barArea_ = nullptr;
    QPointer<QWidget> shownBar_;
};

} // namespace orvik
