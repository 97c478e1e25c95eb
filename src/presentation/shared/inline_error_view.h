#pragma once

#include <QWidget>

#include <functional>

namespace orvik {

// Stands in for a view whose construction failed: a dark red box with the error's text in orange.
class InlineErrorView : public QWidget {
    Q_OBJECT
public:
    explicit InlineErrorView(const QString &errorText, QWidget *parent = nullptr);
    QString text() const { return text_; }

private:
    QString text_;
};

// Builds a view; a builder that throws yields an InlineErrorView (logged) instead, so the rest of
// the application keeps working.
QWidget *guardedBuild(const std::function<QWidget *()> &builder, QWidget *parent = nullptr);

} // namespace orvik
