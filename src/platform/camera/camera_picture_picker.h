#pragma once

#include "core/errors/app_exception.h"
#include "core/imaging/picture_picker.h"

namespace orvik {

// The device has no camera to take a picture with; its text is "no_available_camera".
class CameraUnavailableException : public AppException {
public:
    CameraUnavailableException() : AppException(QStringLiteral("no_available_camera")) { }
};

// The camera as a picture picker. This desktop build has no camera facility, so every pick answers
// CameraUnavailableException; callers fall back to the device's pictures.
class CameraPicturePicker final : public PicturePicker {
public:
    QCoro::Task<std::optional<PickedPicture>> pick(QObject *context, PictureRequest request) override;
};

} // namespace orvik
