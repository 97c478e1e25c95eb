#pragma once

#include <QWidget>

#include <exception>
#include <optional>

namespace orvik {

// The start-up error screen: final until the application is started again (no button, no retry).
class StartupErrorView : public QWidget {
    Q_OBJECT
public:
    StartupErrorView(std::exception_ptr error, std::optional<QString> stackTrace, QWidget *parent = nullptr);

    // The texts the screen shows, in order (for tests and for the log).
    struct Texts {
        QString heading;
        QString english; // empty unless a database error
        QString persian; // empty unless a database error
        QString errorText;
        QString logLine; // empty when no log file is open
        bool showsStack = false;
        QString stack;
    };
    static Texts textsFor(std::exception_ptr error, const std::optional<QString> &stackTrace);
    const Texts &texts() const { return texts_; }

private:
    Texts texts_;
};

} // namespace orvik
