#include "presentation/shared/inline_error_view.h"

#include "core/errors/app_exception.h"
#include "core/logging/app_logger.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace orvik {

InlineErrorView::InlineErrorView(const QString &errorText, QWidget *parent)
    : QWidget(parent), text_(QStringLiteral("⚠️ ") + errorText)
{
    setObjectName(QStringLiteral("inlineError"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x1A, 0x00, 0x00));
    setPalette(pal);
    auto *outer = new QVBoxLayout(this);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("background: transparent;"));
    auto *label = new QLabel(text_);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setStyleSheet(QStringLiteral("color: #FF9800; background: transparent;"));
    scroll->setWidget(label);
    outer->addWidget(scroll);
}

QWidget *guardedBuild(const std::function<QWidget *()> &builder, QWidget *parent)
{
    try {
        QWidget *w = builder();
        if (w && parent)
            w->setParent(parent);
        return w;
    } catch (...) {
        const auto error = std::current_exception();
        AppLogger::error(QStringLiteral("WidgetBuild"), errorText(error), LoggedError::from(error),
                         errorStackTrace(error));
        return new InlineErrorView(errorText(error), parent);
    }
}

} // namespace orvik
