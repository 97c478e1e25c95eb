#pragma once

#include "presentation/shared/kit/state_controls.h"

#include <QString>

#include <functional>

#include <qcorotask.h>

class QScrollArea;
class QStackedLayout;

namespace orvik {

class AsyncIconButton;

// The body of a page that shows one read (the providers and audit pages): the page's busy mark, its empty
// state and its scrolling content, stacked in that order.
struct ReadOnceBody {
    enum View { loading = 0, empty = 1, content = 2 };
    QWidget *body = nullptr;
    QStackedLayout *stack = nullptr;
    EmptyState *emptyState = nullptr;
    QScrollArea *scroll = nullptr;

    // Names its parts "<prefix>:loading", "<prefix>:empty" and "<prefix>:scroll".
    static ReadOnceBody build(QWidget *page, const QString &prefix, EmptyState::Args empty);
    // The empty state's title and message in the language in force.
    void setEmptyTexts(const QString &title, const QString &message) const;
};

// The page's back arrow, named, running the page's way back.
AsyncIconButton *readOnceBackArrow(QWidget *page, const QString &name, std::function<QCoro::Task<>()> back);

} // namespace orvik
