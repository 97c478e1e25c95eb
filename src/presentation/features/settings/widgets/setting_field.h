#pragma once

#include "domain/settings/setting_spec.h"

#include <QVariant>
#include <QWidget>

class QLabel;

#include <functional>
#include <optional>

#include <qcorotask.h>

namespace orvik {

class AppTextField;
class Retranslation;

// The editor of one generated setting, chosen by its kind, with the setting's help below. It stores
// nothing: values go out through the callbacks, and refresh() shows the page's current value again.
class SettingField : public QWidget {
public:
    struct Args {
        SettingSpec spec;
        std::function<QVariant()> value;
        std::function<bool()> enabled;
        bool showLabel = false;
        // The page's text box of the setting (text, integer and tag settings).
        std::function<QString()> boxText;
        std::function<void(const QString &)> onBoxText;
        std::function<void(const QVariant &)> onChanged;
        // The clinic's currency symbol and whether it follows the amount (the production goal).
        QString currencySymbol;
        bool currencyAfter = false;
        // Where the time-zone dialog asks for the device's zone.
        std::function<QCoro::Task<QString>()> deviceZone;
    };

    explicit SettingField(Args args, QWidget *parent = nullptr);

    const SettingSpec &spec() const { return args_.spec; }
    // The value and the enabled flag again from the page.
    void refresh();
    // The page's box text again (after an adoption).
    void refreshBoxText();

private:
    void build();
    QWidget *buildText();
    QWidget *buildNumber();
    QWidget *buildHour();
    QWidget *buildSwitch();
    QWidget *buildChips();
    QWidget *buildTags();
    QWidget *buildTimezone();
    QCoro::Task<> pickTimezone();
    // A text box of the page: each edit shown, kept (as `typed` makes it) and reported; refreshBox_ and
    // refresh_ follow the page.
    void bindBox(AppTextField *field, std::function<void()> show, std::function<QString(const QString &)> typed);

    // The field's label (when shown) and the caption above an editor, in the language of the moment.
    void labelField(AppTextField *field);
    QLabel *caption(QWidget *parent);

    Args args_;
    Retranslation *texts_;
    std::function<void()> refresh_;
    std::function<void()> refreshBox_;
};

} // namespace orvik
