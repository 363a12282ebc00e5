// SPDX-License-Identifier: MIT
#pragma once

#include <QRect>

// Places and sizes of the windows are given in twips (1/1440 inch). At 96 dots per inch a
// pixel is 15 twips; Qt's high-dpi scaling turns these device-independent pixels into device
// pixels.
namespace forms {

inline constexpr int kTwipsPerPixel = 15;

// Nearest pixel, halves away from zero.
constexpr int TwipsToPixels(int twips) {
    return twips >= 0 ? (twips + kTwipsPerPixel / 2) / kTwipsPerPixel
                      : -((-twips + kTwipsPerPixel / 2) / kTwipsPerPixel);
}

// A rectangle in twips: left, top, width, height.
struct TwipsRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

constexpr QRect ToPixels(const TwipsRect& r) {
    return QRect(TwipsToPixels(r.left), TwipsToPixels(r.top), TwipsToPixels(r.width),
                 TwipsToPixels(r.height));
}

constexpr QRect PixelRectFromTwips(int left, int top, int width, int height) {
    return ToPixels(TwipsRect{left, top, width, height});
}

} // namespace forms
