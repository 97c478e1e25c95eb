#pragma once

#include "presentation/shared/message_page.h"

namespace orvik {

// The page for a location that no route knows (or whose navigation failed); shows the path and offers
// the way home.
class NotFoundPage : public MessagePage {
    Q_OBJECT
public:
    explicit NotFoundPage(QString path, QWidget *parent = nullptr);
    const QString &path() const { return path_; }

signals:
    void homeRequested();

private:
    QString path_;
};

} // namespace orvik
