#pragma once

#include "core/imaging/picture_picker.h"

namespace orvik {

// The desktop's picture picker: the system's file dialog with a picture filter, the chosen file read and
// handed over through fitPicture (at most the asked width, written at the asked quality).
class FileDialogPicturePicker final : public PicturePicker {
public:
    QCoro::Task<std::optional<PickedPicture>> pick(QObject *context, PictureRequest request) override;
};

} // namespace orvik
