/*
 * Sorts the screen into phone or tablet from its shape and physical size. A reported density of
 * zero or less counts as 96 dots per inch.
 */
#pragma once
// Phone or tablet, for picking ad sizes, from the screen the game draws on.
#include <cmath>

#include "engine/render/screen.h"

enum class ENUM_Device_Type { Tablet = 0, Phone = 1, other = 2 };

struct DeviceTypeChecker {
    static double DeviceDiagonalSizeInInches() {
        double dpi = engine::Screen::dpi() > 0 ? engine::Screen::dpi() : 96.0;
        double w = engine::Screen::width() / dpi, h = engine::Screen::height() / dpi;
        return std::sqrt(w * w + h * h);
    }
    static ENUM_Device_Type GetDeviceType() {
        int width = engine::Screen::width(), height = engine::Screen::height();
        int longer = width > height ? width : height, shorter = width > height ? height : width;
        if (shorter <= 0) return ENUM_Device_Type::Phone;
        // The quotient is a whole number: 2400 by 1080 gives 2, a phone at once; 2048 by 1536
        // gives 1, and 9.7 inches at 264 dpi makes it a tablet.
        if (longer / shorter > 1 || DeviceDiagonalSizeInInches() <= 6.5) return ENUM_Device_Type::Phone;
        return ENUM_Device_Type::Tablet;
    }
};
