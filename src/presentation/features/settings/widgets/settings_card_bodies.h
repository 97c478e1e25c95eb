#pragma once

#include "presentation/features/settings/admin_clinic_view.h"
#include "presentation/features/settings/bloc/admin_clinic_cubit.h"
#include "presentation/features/settings/widgets/settings_controls.h"

#include <QColor>
#include <QList>
#include <QWidget>

#include <functional>

namespace orvik {

// The body of a hand-made card of the settings page: built once over the holder, then rendered from the
// holder's value after every change; its controls send the holder's intents, and a language change
// sets its texts again.
class SettingsCardBody : public QWidget {
public:
    SettingsCardBody(AdminClinicCubit &cubit, QWidget *parent);
    // Shows the holder's value.
    void render();

protected:
    // The built content fills the body.
    void hold(QWidget *content);
    // Shows the value at once after a choice, before the holder's answer comes back.
    void redraw() { render(); }

    AdminClinicCubit *cubit_;
    QList<std::function<void()>> refreshers_;
    // the body's catalogue texts, set again on a language change
    Retranslation *texts_;
};

// This device's desktop notifications of practice alerts: the master switch and one per kind.
class AlertNotificationsBody : public SettingsCardBody {
public:
    AlertNotificationsBody(AdminClinicCubit &cubit, QWidget *parent);
};

// The interface language of this device.
class LanguageBody : public SettingsCardBody {
public:
    LanguageBody(AdminClinicCubit &cubit, QWidget *parent);
};

// This device's theme, text size and transparency.
class AppearanceBody : public SettingsCardBody {
public:
    AppearanceBody(AdminClinicCubit &cubit, QWidget *parent);
};

// The version and the update tile.
class AppVersionBody : public SettingsCardBody {
public:
    AppVersionBody(AdminClinicCubit &cubit, DeviceSettingsServices device, QWidget *parent);

private:
    DeviceSettingsServices device_;
};

// The provider the schedule opens on, on this device.
class MyScheduleBody : public SettingsCardBody {
public:
    MyScheduleBody(AdminClinicCubit &cubit, QWidget *parent);
};

// Whether the setup checklist shows on the home page.
class ChecklistBody : public SettingsCardBody {
public:
    ChecklistBody(AdminClinicCubit &cubit, QWidget *parent);
};

// The reminder e-mail as the clinic's copy makes it.
class EmailPreviewBody : public SettingsCardBody {
public:
    EmailPreviewBody(AdminClinicCubit &cubit, QWidget *parent);
};

// Online booking: the switch, the link name and the link with its QR code.
class BookingBody : public SettingsCardBody {
public:
    BookingBody(AdminClinicCubit &cubit, std::function<void(const QString &)> open, QWidget *parent);

private:
    void openRoute(const QString &route)
    {
        if (openRoute_)
            openRoute_(route);
    }
    std::function<void(const QString &)> openRoute_;
};

// The product, its version and the crash-report switch.
class AboutBody : public SettingsCardBody {
public:
    AboutBody(AdminClinicCubit &cubit, DeviceSettingsServices device, QWidget *parent);

private:
    DeviceSettingsServices device_;
};

// One set of status colours.
class StatusColoursBody : public SettingsCardBody {
public:
    StatusColoursBody(AdminClinicCubit &cubit, StatusColourMap which, QWidget *parent);
};

// The brand card's controls: logo, brand colour and default language.
class BrandingBody : public SettingsCardBody {
public:
    BrandingBody(AdminClinicCubit &cubit, QWidget *parent);

    // The card previews the chosen colour (or the theme's brand when none is chosen).
    void setAccentTarget(std::function<void(const QColor &)> accent) { accent_ = std::move(accent); }

private:
    std::function<void(const QColor &)> accent_;
};

} // namespace orvik
