#pragma once

#include "presentation/shared/kit/controls.h"

#include <QString>

#include <functional>

class QLabel;
class QStackedLayout;
class QVBoxLayout;
class QWidget;

namespace orvik {

class ErrorView;
class RudodazaDetailScaffold;

// The frame both permission pages stand in: a detail scaffold with a back button (and Alt+Left) over a stack of
// the loading mark, then the failure view; the page adds its own pages after them.
struct PermissionPageFrame {
    RudodazaDetailScaffold *scaffold = nullptr;
    QStackedLayout *stack = nullptr;
    ErrorView *failed = nullptr;
    QWidget *body = nullptr; // the parent of the stack's pages
    QWidget *back = nullptr;
};

// `prefix` names the controls ("<prefix>:back", "<prefix>:failed"); `back` and `retry` run as they are.
PermissionPageFrame buildPermissionPageFrame(QWidget *page, const QString &prefix, std::function<void()> back,
                                             std::function<void()> retry);

// The page's scrolling content, centred, added to the stack as its next page; children go in `content`.
struct PermissionPageColumn {
    QWidget *content = nullptr;
    QVBoxLayout *column = nullptr;
};
PermissionPageColumn addPermissionPageColumn(const PermissionPageFrame &frame, const QString &scrollName);

// A card of one icon and its explanation, added to `column`; `text` receives the label the page words.
QWidget *addPermissionNoteCard(const PermissionPageColumn &page, const char *icon, InkRole ink,
                               const QString &name, QLabel **text);

// Shows the failure view or the loading mark; false when neither is due and the page shows its own content.
bool showPermissionLoadState(const PermissionPageFrame &frame, bool loading, bool loadFailed);

// Sets the title, the back button's tooltip and the failure view's words in the page's language.
void retranslatePermissionPageFrame(const PermissionPageFrame &frame, QWidget *page, const QString &title);

// The outcome of a write as the notice that replaces the current one: danger for a failure.
void showPermissionNotice(QWidget *page, const QString &text, bool failure);

} // namespace orvik
