#pragma once

#include "domain/entities/provider.h"
#include "presentation/features/providers/rules/provider_rules.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

#include <qcorotask.h>

class QButtonGroup;
class QLabel;

namespace orvik {

class AppTextField;
class PrimaryButton;
class SwitchRow;

// A round, checkable button of one schedule colour; the chosen one carries a check mark.
class ProviderColourButton : public QAbstractButton {
public:
    ProviderColourButton(std::uint32_t argb, QWidget *parent = nullptr);
    std::uint32_t argb() const { return argb_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::uint32_t argb_;
};

// The sheet that adds or edits a provider: name, title, colour and the active switch. Save hands the
// provider to the page's save and closes only when it was stored; a refused save keeps the sheet and what
// was typed.
class ProviderEditorSheet : public QWidget {
public:
    using Save = std::function<QCoro::Task<bool>(Provider)>;

    ProviderEditorSheet(std::optional<Provider> provider, Save save, QWidget *parent = nullptr);
    // True when a provider was stored; false when the sheet was dismissed.
    static QCoro::Task<bool> ask(QWidget *context, std::optional<Provider> provider, Save save);

    QLabel *heading() const { return heading_; }
    AppTextField *nameField() const { return name_; }
    AppTextField *titleField() const { return title_; }
    const QList<ProviderColourButton *> &colourButtons() const { return colours_; }
    QAbstractButton *activeSwitch() const;
    PrimaryButton *saveButton() const { return save_; }
    ProviderDraft draft() const;
    // Stores the provider when its trimmed name is not empty; nothing otherwise.
    QCoro::Task<> submit();

private:
    std::optional<Provider> provider_;
    Save saveCall_;
    QLabel *heading_ = nullptr;
    AppTextField *name_ = nullptr;
    AppTextField *title_ = nullptr;
    QButtonGroup *group_ = nullptr;
    QList<ProviderColourButton *> colours_;
    SwitchRow *active_ = nullptr;
    PrimaryButton *save_ = nullptr;
};

} // namespace orvik
