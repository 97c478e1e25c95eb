#pragma once

#include "core/theme/theme_tokens.h"
#include "presentation/features/auth/widgets/auth_form_parts.h"
#include "presentation/features/onboarding/bloc/create_clinic_cubit.h"

#include <QWidget>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace orvik {

class PrimaryButton;
class FormErrorLine;
class RudodazaAuthScaffold;

// "/onboarding/create-clinic": renders its holder's state and sends the two cards' intents to it.
class CreateClinicPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = tokens::size::entryColumnWide;

    explicit CreateClinicPage(CreateClinicActions actions, QWidget *parent = nullptr);
    ~CreateClinicPage() override;

    void submitCreate();
    void submitJoin();
    void logOut();

    CreateClinicCubit &cubit() const { return *cubit_; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void chooseLanguage(const QString &code);
    void formatInviteCode(const QString &text);
    void retranslate();
    void render();

    CreateClinicCubit *cubit_ = nullptr;

    RudodazaAuthScaffold *frame_ = nullptr;
    QLabel *title_ = nullptr;
    QLabel *subtitle_ = nullptr;
    QLabel *languageIcon_ = nullptr;
    QLabel *languageHeading_ = nullptr;
    QButtonGroup *languages_ = nullptr;
    QPushButton *english_ = nullptr;
    QPushButton *persian_ = nullptr;
    AppTextField *name_ = nullptr;
    FormErrorLine *createErrorLine_ = nullptr;
    PrimaryButton *create_ = nullptr;
    QLabel *or_ = nullptr;
    QLabel *joinHeading_ = nullptr;
    QLabel *joinLine_ = nullptr;
    QLabel *inviteLabel_ = nullptr;
    QLineEdit *invite_ = nullptr;
    FormErrorLine *joinErrorLine_ = nullptr;
    PrimaryButton *join_ = nullptr;
    QToolButton *logOut_ = nullptr;
};

} // namespace orvik
