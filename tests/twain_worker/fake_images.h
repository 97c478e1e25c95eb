#pragma once

// Whether a decoded image holds what the fake manager's colour bitmaps hold (fake_dsm_layout.h).

#include "fake_dsm/fake_dsm_layout.h"

#include <QImage>

#include <gtest/gtest.h>

namespace orvik::test {

inline ::testing::AssertionResult showsFakeColours(const QImage &decoded, int width, int height)
{
    const QImage image = decoded.convertToFormat(QImage::Format_RGB32);
    if (image.width() != width || image.height() != height)
        return ::testing::AssertionFailure() << "size " << image.width() << "x" << image.height();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned char bgr[3];
            fake_dsm::dibColour(x, y, bgr);
            if (image.pixel(x, y) != qRgb(bgr[2], bgr[1], bgr[0]))
                return ::testing::AssertionFailure() << "pixel " << x << "," << y;
        }
    return ::testing::AssertionSuccess();
}

} // namespace orvik::test
