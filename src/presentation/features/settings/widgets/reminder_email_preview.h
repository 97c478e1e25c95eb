#pragma once

#include "domain/entities/reminder_email_copy.h"

#include <QWidget>

class QVBoxLayout;

namespace orvik {

// The clinic's own words of a reminder e-mail as a patient reads them; each line in its own direction.
class ReminderEmailPreview : public QWidget {
public:
    explicit ReminderEmailPreview(QWidget *parent = nullptr);
    void setCopy(const ReminderEmailCopy &copy);

private:
    void draw();

private:
    QWidget *box_ = nullptr;
    QVBoxLayout *lines_ = nullptr;
    ReminderEmailCopy shown_;
    bool drawn_ = false;
};

} // namespace orvik
