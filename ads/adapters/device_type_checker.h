#pragma once
// Phone or tablet, for picking ad sizes.
#include <cmath>

enum class ENUM_Device_Type { Tablet = 0, Phone = 1, other = 2 };

struct DeviceTypeChecker {
    // The screen the ads are sized for (the desktop sets its window; headless runs keep a phone).
    static inline int width = 1080, height = 2400;
    static inline float dpi = 420;

    static double DeviceDiagonalSizeInInches() {
        double w = width / static_cast<double>(dpi), h = height / static_cast<double>(dpi);
        return std::sqrt(w * w + h * h);
    }
    static ENUM_Device_Type GetDeviceType() {
        int longer = width > height ? width : height, shorter = width > height ? height : width;
        if (shorter <= 0) return ENUM_Device_Type::Phone;
        if (longer / shorter > 1 || DeviceDiagonalSizeInInches() <= 6.5) return ENUM_Device_Type::Phone;
        return ENUM_Device_Type::Tablet;
    }
};
