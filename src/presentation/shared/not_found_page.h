#pragma once

#include <QWidget>

class QLabel;

namespace orvik {

class PrimaryButton;
class RudodazaDetailScaffold;

// The page for a location that no route knows (or whose navigation failed): what happened, the trimmed path
// (always left to right) when there is one, and the way home.
class NotFoundPage : public QWidget {
    Q_OBJECT
public:
    explicit NotFoundPage(QString path, QWidget *parent = nullptr);
    const QString &path() const { return path_; }

    QString titleText() const;
    QString bodyText() const;
    // The trimmed path; empty (and hidden) for a blank path.
    QString detailText() const;
    QLabel *detailLabel() const { return detail_; }
    PrimaryButton *homeButton() const { return home_; }

signals:
    // "Go to home": the router replaces the location with "/home".
    void homeRequested();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QString path_;
    RudodazaDetailScaffold *frame_ = nullptr;
    QLabel *title_ = nullptr;
    QLabel *body_ = nullptr;
    QLabel *detail_ = nullptr;
    PrimaryButton *home_ = nullptr;
};

} // namespace orvik
