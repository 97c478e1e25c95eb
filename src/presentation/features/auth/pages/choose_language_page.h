#pragma once

#include <QString>
#include <QWidget>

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
};

} // namespace orvik
