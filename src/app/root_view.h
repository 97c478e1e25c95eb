#pragma once

#include <QWidget>

namespace orvik {

// The running application's top view; the router and the shell live inside it.
class RootView : public QWidget {
    Q_OBJECT
public:
    explicit RootView(QWidget *parent = nullptr);
};

} // namespace orvik
