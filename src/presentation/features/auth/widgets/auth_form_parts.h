#pragma once

#include <QIcon>
#include <QLabel>
#include <QToolButton>
#include <QWidget>

#include "core/async/stream.h"
#include "presentation/features/auth/bloc/auth_bloc.h"

#include <functional>

class QAction;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace orvik {

class AppLocalizations;
class SignInFrame;
class BackArrowButton;
class BusyButton;

// The danger colour of the entry forms' messages: the palette's danger role of the theme in force.
QColor entryDangerColour();

// The line icons the entry pages add to the sign-in form's set.
enum class PageGlyph { back, key, refresh, language, hospital, qrCode };
// back points towards the start of a left-to-right line unless mirrored.
QIcon pageIcon(PageGlyph glyph, const QColor &colour, bool mirrored = false, int size = 18);

// A labelled text field: the label above, the field with its leading icon, its check's message below
// (hidden while empty). Object names: "<name>Label", "<name>Field", "<name>Error".
struct FormField {
    QLabel *label = nullptr;
    QLineEdit *edit = nullptr;
    QLabel *error = nullptr;

    static FormField add(QVBoxLayout *layout, QWidget *parent, const QString &name, const QIcon &leading);
    void setError(const QString &message) const;
};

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

// The eye button at the end of a password field; it hides or shows every field given together.
class PasswordVisibility : public QObject {
    Q_OBJECT
public:
    // The button goes on the first field. Hidden at first.
    explicit PasswordVisibility(QList<QLineEdit *> fields);

    bool hidden() const { return hidden_; }
    void setHidden(bool hidden);

private:
    QList<QLineEdit *> fields_;
    QAction *eye_ = nullptr;
    bool hidden_ = true;
};

// The new password and its confirmation, hidden together behind one eye button. Enter in the
// confirmation calls onSubmit.
class NewPasswordFields : public QObject {
    Q_OBJECT
public:
    NewPasswordFields(QVBoxLayout *layout, QWidget *parent, std::function<void()> onSubmit);

    void retranslate(const AppLocalizations &texts);
    // Shows each field's message; true when both pass.
    bool check(const AppLocalizations &texts) const;
    // As typed: spaces belong to a password.
    QString password() const;
    bool hidden() const { return visibility_->hidden(); }
    void setHidden(bool hidden) { visibility_->setHidden(hidden); }

private:
    FormField password_;
    FormField confirmation_;
    PasswordVisibility *visibility_ = nullptr;
};

// A flat button in the link colour on its own line of the layout, centred or at the line's end.
QPushButton *addLinkButton(QVBoxLayout *layout, QWidget *parent, const QString &name,
                           Qt::Alignment alignment = Qt::AlignHCenter);

// The entry pages' title and the line under it, centred.
QLabel *pageTitle(QWidget *parent);
QLabel *pageSubtitle(QWidget *parent);

// The back arrow of an entry page; it points to the start side in either direction.
class BackArrowButton : public QToolButton {
    Q_OBJECT
public:
    explicit BackArrowButton(QWidget *parent);

protected:
    void changeEvent(QEvent *event) override;

private:
    void redraw();
};

// A floating bar in the brand colour at the foot of the window, for a few seconds. It belongs to the
// window, so it stays while the page that showed it is replaced. A new message replaces the one shown.
class FloatingMessage : public QLabel {
    Q_OBJECT
public:
    static constexpr int kShownMs = 4000;
    static FloatingMessage *post(QWidget *context, const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FloatingMessage(QWidget *host);
    void place();
};

// The frame of the entry pages that follow the shared AuthBloc: an optional back arrow at the top start
// corner, the sign-in frame (with a title and a subtitle above the page's content unless the page
// speaks through the frame's own subtitle alone), and the holder's states
// while the page is shown (the current one is drawn when it opens, so a page opened after a failed
// request shows that failure first).
class AuthEntryPage : public QWidget {
    Q_OBJECT
protected:
    enum class Heading { titled, frameOnly };
    AuthEntryPage(const QString &name, bool backArrow, QWidget *parent, Heading heading = Heading::titled);
    ~AuthEntryPage() override;

    AuthBloc &bloc() const;
    SignInFrame *frame() const { return frame_; }
    QLabel *title() const { return title_; }
    QLabel *subtitle() const { return subtitle_; }
    BackArrowButton *backArrow() const { return back_; }

    // The subclass's constructor ends with this, naming the controls that follow the holder: the submit
    // button (busy while a request runs), the failure line and a link that is disabled meanwhile.
    void ready(BusyButton *submit, FormErrorLine *failure, QWidget *link = nullptr);
    virtual void retranslate() = 0;
    // A new state while the page is shown (drawn first).
    virtual void react(const AuthStatePtr &state) = 0;

    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void draw(const AuthStatePtr &state);

    BusyButton *submit_ = nullptr;
    FormErrorLine *failure_ = nullptr;
    QWidget *link_ = nullptr;
    SignInFrame *frame_ = nullptr;
    QLabel *title_ = nullptr;
    QLabel *subtitle_ = nullptr;
    BackArrowButton *back_ = nullptr;
    Subscription states_;
};

// Navigation through the router of the page's scope; a failure is logged under the tag.
void navigateFrom(QWidget *page, const QString &location, const QString &tag, const QVariant &extra = {});

} // namespace orvik
