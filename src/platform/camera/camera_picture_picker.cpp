#include "platform/camera/camera_picture_picker.h"

namespace orvik {

QCoro::Task<std::optional<PickedPicture>> CameraPicturePicker::pick(QObject *, PictureRequest)
{
    throw CameraUnavailableException();
    co_return std::nullopt;
}

} // namespace orvik
