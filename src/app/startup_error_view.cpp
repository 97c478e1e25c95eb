#include "app/startup_error_view.h"

#include "core/errors/database_errors.h"
#include "core/logging/app_logger.h"

#include <QFontDatabase>
#include <QLocale>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace orvik {

namespace {

const QString kZwnj = QString(QChar(0x200C));

QString fa(const char *utf8)
{
    return QString::fromUtf8(utf8).replace(QStringLiteral("{zw}"), kZwnj);
}

QLabel *selectable(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setStyleSheet(QStringLiteral("color: #F5F5F5; background: transparent;"));
    return label;
}

} // namespace

StartupErrorView::Texts StartupErrorView::textsFor(std::exception_ptr error, const std::optional<QString> &stackTrace)
{
    Texts t;
    bool dbError = false;
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const DatabaseUnavailableException &e) {
        dbError = true;
        t.heading = QStringLiteral("🔒  Couldn't open the local database");
        const auto cause = e.cause();
        bool missingKey = false;
        try {
            if (cause)
                std::rethrow_exception(cause);
        } catch (const MissingCipherKeyException &) {
            missingKey = true;
        } catch (...) {
        }
        const QString causeText = errorText(cause);
        if (missingKey) {
            t.english = QStringLiteral(
                "This device no longer has the key that protects its local copy of the clinic's data, so the copy "
                "can't be opened. Nothing was changed. Your records are safe on the server — contact support before "
                "doing anything else, and do not reinstall the app.");
            t.persian = fa("این دستگاه دیگر کلیدی را که از نسخهٔ محلی داده{zw}های مطب محافظت می{zw}کند ندارد، بنابراین "
                           "آن نسخه باز نمی{zw}شود. چیزی تغییر نکرده است. سوابق شما روی سرور امن است — پیش از هر کاری "
                           "با پشتیبانی تماس بگیرید و برنامه را دوباره نصب نکنید.");
        } else if (looksLikeKeychainError(causeText)) {
            t.english = QStringLiteral(
                "The app couldn't unlock its encrypted data. When your computer asks for Keychain access, choose "
                "\"Always Allow\", then reopen the app.");
            t.persian = fa("برنامه نتوانست داده{zw}های رمزگذاری{zw}شده را باز کند. هنگام درخواست دسترسی Keychain، "
                           "گزینهٔ «Always Allow» را انتخاب کنید و سپس برنامه را دوباره باز کنید.");
        } else {
            t.english = QStringLiteral(
                "The encrypted local database couldn't be opened. Reopen the app; if it keeps failing, contact "
                "support with the log file below.");
            t.persian = fa("پایگاه دادهٔ محلی رمزگذاری{zw}شده باز نشد. برنامه را دوباره باز کنید؛ اگر مشکل ادامه داشت "
                           "با پشتیبانی تماس بگیرید.");
        }
        t.errorText = causeText;
    } catch (...) {
    }
    if (!dbError) {
        t.heading = QStringLiteral("⚠️  App failed to start");
        t.errorText = errorText(error);
        t.showsStack = true;
        t.stack = stackTrace && !stackTrace->trimmed().isEmpty() ? *stackTrace : QStringLiteral("(none)");
    }
    if (const auto path = AppLogger::logFilePath())
        t.logLine = QStringLiteral("Log file: ") + *path;
    return t;
}

StartupErrorView::StartupErrorView(std::exception_ptr error, std::optional<QString> stackTrace, QWidget *parent)
    : QWidget(parent), texts_(textsFor(error, stackTrace))
{
    setObjectName(QStringLiteral("startupError"));
    setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    setLayoutDirection(Qt::LeftToRight);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x1A, 0x00, 0x00));
    setPalette(pal);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: #1A0000; }"));
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(24, 24, 24, 24);
    col->setSpacing(16);

    auto *heading = new QLabel(texts_.heading, content);
    heading->setTextFormat(Qt::PlainText);
    heading->setObjectName(QStringLiteral("startupErrorHeading"));
    heading->setStyleSheet(
        QStringLiteral("color: #FF9800; font-weight: bold; font-size: 20px; background: transparent;"));
    col->addWidget(heading);

    if (!texts_.english.isEmpty()) {
        col->addWidget(selectable(texts_.english, content));
        auto *persian = selectable(texts_.persian, content);
        persian->setLayoutDirection(Qt::RightToLeft);
        persian->setAlignment(Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignVCenter);
        persian->setTextFormat(Qt::PlainText);
        col->addWidget(persian);
    }
    col->addWidget(selectable(texts_.errorText, content));
    if (!texts_.logLine.isEmpty())
        col->addWidget(selectable(texts_.logLine, content));
    if (texts_.showsStack) {
        col->addWidget(selectable(QStringLiteral("Stack trace:"), content));
        auto *stack = selectable(texts_.stack, content);
        stack->setWordWrap(false);
        stack->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        col->addWidget(stack);
    }
    col->addStretch();
    scroll->setWidget(content);
    outer->addWidget(scroll);
}

} // namespace orvik
