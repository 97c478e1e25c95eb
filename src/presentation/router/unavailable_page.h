#pragma once

#include "presentation/router/page_arguments.h"
#include "presentation/shared/message_page.h"

namespace orvik {

// Stands where a screen of this version does not exist yet: says so in the active language and shows
// the location that was asked for.
class UnavailablePage : public MessagePage, public RoutedPage {
    Q_OBJECT
public:
    UnavailablePage(const PageArguments &arguments, QWidget *parent);

    const QString &pageClass() const { return pageClass_; }
    const QString &location() const { return location_; }
    void updateArguments(const PageArguments &arguments) override;

private:
    QString pageClass_;
    QString location_;
};

} // namespace orvik
