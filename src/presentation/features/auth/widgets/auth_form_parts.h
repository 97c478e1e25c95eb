#pragma once

#include <QIcon>
#include <QLabel>
#include <QToolButton>
#include <QWidget>

#include "core/async/stream.h"
#include "core/theme/theme_tokens.h"
#include "presentation/features/auth/bloc/auth_bloc.h"
#include "presentation/shared/theme/material_icon.h"

#include <functional>

class QAction;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace orvik {

class AppLocalizations;
class AppTextField;
class RudodazaAuthScaffold;
class PrimaryButton;

// A plain-text label that wraps its words; centred, it also centres them.
QLabel *wrappedLabel(QWidget *parent, const QString &name);
QLabel *centredLabel(QWidget *parent, const QString &name);

// The glyphs of the entry forms.
enum class EntryGlyph { person, lock, eye, eyeCrossed, info, error };
MaterialIcon entryGlyph(EntryGlyph glyph);
QIcon entryIcon(EntryGlyph glyph, const QColor &colour, int size = tokens::size::iconSm);

// The glyphs the entry pages add to the sign-in form's set.
enum class PageGlyph { back, key, refresh, language, hospital, qrCode };
MaterialIcon pageGlyph(PageGlyph glyph);
// back points towards the start of the line: mirrored in a right-to-left page.
QIcon pageIcon(PageGlyph glyph, const QColor &colour, Qt::LayoutDirection direction = Qt::LeftToRight,
              int size = tokens::size::iconSm);

// A labelled entry field on the layout: the shared text field with its leading glyph. Object names:
// "<name>Label", "<name>Field", "<name>Error".
AppTextField *addFormField(QVBoxLayout *layout, QWidget *parent, const QString &name, const MaterialIcon &leading);

// Enter in a field that does not end its form moves on to the next field, as a keyboard user expects.
void enterMovesTo(AppTextField *from, AppTextField *to);

// The failure of the last request, shown under a form; hidden while it has no text.
class FormErrorLine : public QWidget {
    Q_OBJECT
public:
    FormErrorLine(QWidget *parent, const QString &name, bool withIcon, Qt::Alignment alignment = Qt::AlignLeading);
    void setMessage(const QString &message);
    QString message() const;

private:
    QLabel *text_ = nullptr;
};

// The eye button at the end of a password field (reached by Tab, toggled by Space); it hides or shows
// every field given together. Make the first field with passwordEye() as its suffix.
class PasswordVisibility : public QObject {
    Q_OBJECT
public:
    static QToolButton *passwordEye();
    // Hidden at first.
    PasswordVisibility(QToolButton *eye, QList<AppTextField *> fields);

    bool hidden() const { return hidden_; }
    void setHidden(bool hidden);

private:
    QToolButton *eye_;
    QList<AppTextField *> fields_;
    bool hidden_ = true;
};

// The new password and its confirmation, hidden together behind one eye button. Enter in the
// confirmation calls onSubmit.
class NewPasswordFields : public QObject {
    Q_OBJECT
public:
    NewPasswordFields(QVBoxLayout *layout, QWidget *parent, std::function<void()> onSubmit);

    void retranslate(const AppLocalizations &texts);
    AppTextField *first() const { return password_; }
    // Shows each field's message; true when both pass.
    bool check(const AppLocalizations &texts) const;
    // As typed: spaces belong to a password.
    QString password() const;
    bool hidden() const { return visibility_->hidden(); }
    void setHidden(bool hidden) { visibility_->setHidden(hidden); }

private:
    AppTextField *password_ = nullptr;
    AppTextField *confirmation_ = nullptr;
    PasswordVisibility *visibility_ = nullptr;
};

// A flat button in the link colour on its own line of the layout, centred or at the line's end.
QPushButton *addLinkButton(QVBoxLayout *layout, QWidget *parent, const QString &name,
                           Qt::Alignment alignment = Qt::AlignHCenter);

// A line in the entry pages' subtitle look, centred.
QLabel *pageSubtitle(QWidget *parent);

// The frame of the entry pages that follow the shared AuthBloc: the pages' scaffold (the page sets its
// title, subtitle and back action on it), and the holder's states
// while the page is shown (the current one is drawn when it opens, so a page opened after a failed
// request shows that failure first).
class AuthEntryPage : public QWidget {
    Q_OBJECT
protected:
    AuthEntryPage(const QString &name, QWidget *parent);
    ~AuthEntryPage() override;

    AuthBloc &bloc() const;
    RudodazaAuthScaffold *frame() const { return frame_; }

    // The subclass's constructor ends with this, naming the controls that follow the holder: the submit
    // button (busy while a request runs), the failure line and a link that is disabled meanwhile.
    void ready(PrimaryButton *submit, FormErrorLine *failure, QWidget *link = nullptr);
    virtual void retranslate() = 0;
    // Colours the page computed itself, read again from the palette (on a theme change too).
    virtual void restyle() { }
    // A new state while the page is shown (drawn first).
    virtual void react(const auth::AuthState &state) = 0;

    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void draw(const auth::AuthState &state);

    PrimaryButton *submit_ = nullptr;
    FormErrorLine *failure_ = nullptr;
    QWidget *link_ = nullptr;
    RudodazaAuthScaffold *frame_ = nullptr;
    Subscription states_;
};

// Navigation through the router of the page's scope; a failure is logged under the tag.
void navigateFrom(QWidget *page, const QString &location, const QString &tag, const QVariant &extra = {});

} // namespace orvik
