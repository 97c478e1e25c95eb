#pragma once

#include "presentation/shared/message_page.h"

namespace orvik {

// Shown while this installation must be updated before it may be used.
class ForceUpdatePage : public MessagePage {
    Q_OBJECT
public:
    explicit ForceUpdatePage(QWidget *parent = nullptr);
};

} // namespace orvik
