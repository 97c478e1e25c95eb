#pragma once

#include <QString>
#include <QWidget>

class QPushButton;

namespace orvik {

// "/language": the first page of a new installation. One button per language, each named in its own
// language; the choice is stored and the application goes on to "/".
class ChooseLanguagePage : public QWidget {
    Q_OBJECT
public:
    explicit ChooseLanguagePage(QWidget *parent = nullptr);

    // Stores the language and, while the page is still there, goes to "/".
    void choose(const QString &languageCode);

    static Qt::LayoutDirection directionOf(const QString &languageCode);

protected:
    // The page opens with its first choice focused, so Enter or Space takes it at once.
    void showEvent(QShowEvent *event) override;

private:
    QPushButton *first_ = nullptr;
};

} // namespace orvik
