#pragma once

#include "core/theme/theme_tokens.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/shared/theme/material_icon.h"

#include <QIcon>
#include <QPushButton>
#include <QWidget>

class QLabel;
class QTimer;
class QVBoxLayout;

namespace orvik {

// A plain-text label that wraps its words; centred, it also centres them.
QLabel *wrappedLabel(QWidget *parent, const QString &name);
QLabel *centredLabel(QWidget *parent, const QString &name);

// The frame of the entry pages: the brand mark, an optional subtitle, the page's content in a centred
// column at most 440 wide (unless the page sets another width), and an optional footer under it.
class SignInFrame : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = tokens::size::entryColumn;

    explicit SignInFrame(QWidget *parent = nullptr);

    // Empty: hidden.
    void setSubtitle(const QString &text);
    void setFooter(const QString &text);
    QString subtitle() const;
    QString footer() const;
    void setMaxWidth(int width);

    // Where the page puts its content; with a card, the content sits on a raised panel.
    QVBoxLayout *content(bool card);

private:
    QWidget *column_ = nullptr;
    QLabel *brand_ = nullptr;
    QLabel *subtitle_ = nullptr;
    QLabel *footer_ = nullptr;
    QVBoxLayout *contentLayout_ = nullptr;
};

// The glyphs of the entry forms.
enum class EntryGlyph { person, lock, eye, eyeCrossed, info, error };
MaterialIcon entryGlyph(EntryGlyph glyph);
QIcon entryIcon(EntryGlyph glyph, const QColor &colour, int size = 18);

} // namespace orvik
