#include "app/desktop/cabin_look.h"

#include <array>

namespace desktop {

namespace {

bool Has(const std::string& s, const char* word) { return s.find(word) != std::string::npos; }

constexpr engine::Color Rgb(int r, int g, int b, float a = 1) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, a};
}

}  // namespace

Look LookForObject(const std::string& name, const std::string& parent, int variant) {
    Look l;
    if (Has(name, "Aisle")) l.color = Rgb(178, 58, 72);
    else if (Has(name, "Floor")) l.color = Rgb(92, 104, 130);
    else if (name == "WallLeft" || name == "WallRight") l.color = Rgb(255, 255, 255), l.gloss = 0.25f, l.model = "Cabin" + name;
    else if (Has(name, "Wall") || Has(name, "Bulkhead")) l.color = Rgb(236, 230, 216), l.gloss = 0.25f;
    else if (Has(name, "Door")) l.color = Rgb(200, 208, 218), l.gloss = 0.45f;
    else if (Has(name, "Cockpit")) l.color = Rgb(70, 78, 96), l.gloss = 0.4f;
    else if (Has(name, "Galley") || Has(name, "Locker")) l.color = Rgb(188, 196, 204), l.gloss = 0.6f;
    else if (Has(name, "Cart")) l.color = Rgb(255, 255, 255), l.gloss = 0.6f, l.model = "ServiceCart";
    else if (Has(name, "Lavatory")) l.color = Rgb(150, 196, 210);
    else if (Has(name, "JumpSeat")) l.color = Rgb(52, 66, 102);
    else if (Has(name, "Seats")) l.color = Rgb(255, 255, 255), l.gloss = 0.1f, l.model = "SeatRow";
    else if (Has(name, "Seat")) l.color = Rgb(46, 86, 160), l.gloss = 0.1f;
    else if (Has(name, "Passenger") || Has(parent, "Passenger")) {
        static constexpr std::array<engine::Color, 8> clothes = {
            Rgb(231, 111, 81), Rgb(42, 157, 143), Rgb(233, 196, 106), Rgb(144, 103, 198),
            Rgb(90, 169, 230), Rgb(244, 162, 97), Rgb(120, 190, 120), Rgb(220, 90, 140)};
        l.color = clothes[static_cast<size_t>(variant < 0 ? -variant : variant) % clothes.size()];
        l.gloss = 0.05f;
        l.model = "Passenger";
    } else if (Has(name, "Glass") || Has(name, "Slot")) l.color = Rgb(200, 232, 255, 0.55f), l.gloss = 0.9f;
    else if (Has(name, "Board") || Has(name, "Tray")) l.color = Rgb(160, 112, 72), l.gloss = 0.3f;
    else if (Has(name, "Trash") || Has(name, "Bag")) l.color = Rgb(120, 98, 80);
    return l;
}

}  // namespace desktop
