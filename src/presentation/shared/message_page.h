#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace orvik {

class AppLocalizations;

// A full page that states one thing: a title, a sentence, an optional detail line (an address, a version)
// and an optional action. Its texts come from the catalogue installed above it and follow language
// changes; its type comes from the design system's scale at the user's text scale.
class MessagePage : public QWidget {
    Q_OBJECT
public:
    struct Texts {
        QString title;
        QString body;
        QString action; // empty: no button
    };
    using TextsOf = std::function<Texts(const AppLocalizations &)>;

    // The detail is shown as it is, in its own direction.
    MessagePage(TextsOf texts, QString detail, QWidget *parent);

    QString titleText() const;
    QString bodyText() const;
    QString detailText() const;
    QString actionText() const;
    void setDetail(const QString &detail);

signals:
    void actionTriggered();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    TextsOf texts_;
    QLabel *title_ = nullptr;
    QLabel *body_ = nullptr;
    QLabel *detail_ = nullptr;
    QPushButton *action_ = nullptr;
};

} // namespace orvik
