#pragma once

#include <QWidget>

namespace orvik {

// What the bootstrap gate shows while start-up runs.
class SplashScreen : public QWidget {
    Q_OBJECT
public:
    explicit SplashScreen(QWidget *parent = nullptr);
};

} // namespace orvik
