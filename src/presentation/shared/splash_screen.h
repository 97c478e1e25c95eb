#pragma once

#include <QWidget>

class QLabel;

namespace orvik {

// What the bootstrap gate shows while start-up runs, and what the splash gate covers the application with.
class SplashScreen : public QWidget {
    Q_OBJECT
public:
    explicit SplashScreen(QWidget *parent = nullptr);
    SplashScreen(const QString &title, QWidget *parent);

    QString title() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyTitleFont();

    QLabel *title_ = nullptr;
};

} // namespace orvik
