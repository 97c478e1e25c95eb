#include "presentation/features/auth/pages/choose_language_page.h"

#include "core/errors/app_exception.h"
#include "core/locale/locale_cubit.h"
#include "core/logging/app_logger.h"
#include "core/theme/theme_tokens.h"
#include "l10n/app_localizations.h"
#include "presentation/features/auth/widgets/auth_form_parts.h"
#include "presentation/shared/chrome/auth_scaffold.h"
#include "presentation/shared/kit/controls.h"
#include "presentation/router/app_router.h"
#include "presentation/shared/app_scope.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvik {

namespace {

const QString kChooseLanguagePageTag = QStringLiteral("ChooseLanguagePage");

QCoro::Task<> chooseAndGo(QPointer<ChooseLanguagePage> page, QString languageCode)
{
    try {
        auto storing = AppScope::of(page.data()).localeCubit().setLocale(languageCode);
        co_await std::move(storing);
        if (!page)
            co_return;
        auto going = AppScope::of(page.data()).router().go(QStringLiteral("/"));
        co_await std::move(going);
    } catch (...) {
        AppLogger::error(kChooseLanguagePageTag, QStringLiteral("language choice failed"), std::current_exception());
    }
}

} // namespace

ChooseLanguagePage::ChooseLanguagePage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("chooseLanguagePage"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *frame = new RudodazaAuthScaffold(this);
    outer->addWidget(frame);
    QVBoxLayout *content = frame->content(false);

    // each language speaks for itself, whatever the interface shows now
    QList<QLabel *> prompts;
    for (const QString &code : LocaleCubit::supportedLanguageCodes()) {
        const auto texts = lookupAppLocalizations(QLocale(code));
        auto *button = new PrimaryButton(frame);
        button->setText(texts->languageOwnName());
        button->setObjectName(QStringLiteral("language_") + code);
        button->setLayoutDirection(directionOf(code));
        button->setMinimumHeight(tokens::size::choice);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(button, &QPushButton::clicked, this, [this, code] { choose(code); });
        content->addWidget(button);
        if (!first_)
            first_ = button;

        auto *prompt = new QLabel(texts->languageChoicePrompt(), frame);
        prompt->setObjectName(QStringLiteral("prompt_") + code);
        prompt->setTextFormat(Qt::PlainText);
        prompt->setAlignment(Qt::AlignCenter);
        prompt->setLayoutDirection(directionOf(code));
        prompts << prompt;
    }
    content->addSpacing(tokens::space::xs);
    for (QLabel *prompt : prompts)
        content->addWidget(prompt);
}

void ChooseLanguagePage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (first_ && !isAncestorOf(QApplication::focusWidget()))
        first_->setFocus(Qt::OtherFocusReason);
}

void ChooseLanguagePage::choose(const QString &languageCode)
{
    auto choosing = chooseAndGo(QPointer<ChooseLanguagePage>(this), languageCode);
    Q_UNUSED(choosing);
}

Qt::LayoutDirection ChooseLanguagePage::directionOf(const QString &languageCode)
{
    return languageCode == QStringLiteral("fa") ? Qt::RightToLeft : Qt::LeftToRight;
}

} // namespace orvik
