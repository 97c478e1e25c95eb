#pragma once

#include "domain/entities/provider.h"

#include <QColor>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

class QLabel;
class QToolButton;

namespace orvik {

class ListRow;

// The round mark before a provider's name: the provider's colour with the initial in the on-colour ink,
// or the sunken surface with the initial in the secondary ink when the provider has no colour.
class ProviderAvatar : public QWidget {
public:
    explicit ProviderAvatar(QWidget *parent = nullptr);
    void setProvider(const Provider &provider);
    QString letter() const { return letter_; }
    // The fill and the ink as the theme paints them now.
    QColor fill() const;
    QColor ink() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString letter_;
    std::optional<std::uint32_t> colour_;
};

// One provider's card: the avatar, the display name, "Inactive" under it for an inactive provider, and
// the delete button; a tap on the row opens the editor.
class ProviderCard : public QWidget {
public:
    struct Callbacks {
        std::function<void()> edit;
        std::function<void()> remove;
    };
    ProviderCard(Callbacks callbacks, QWidget *parent = nullptr);
    void setProvider(const Provider &provider, bool busy);
    void retranslate();

    const Provider &provider() const { return provider_; }
    ProviderAvatar *avatar() const { return avatar_; }
    QString titleText() const;
    QLabel *subtitle() const { return subtitle_; }
    QToolButton *deleteButton() const { return delete_; }

private:
    Provider provider_;
    ProviderAvatar *avatar_ = nullptr;
    ListRow *row_ = nullptr;
    QLabel *subtitle_ = nullptr;
    QToolButton *delete_ = nullptr;
};

} // namespace orvik
