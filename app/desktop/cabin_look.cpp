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
    else if (Has(name, "OverheadBin")) l.color = Rgb(246, 244, 238), l.gloss = 0.3f;
    else if (Has(name, "Crumbs")) l.color = Rgb(196, 150, 96);
    else if (Has(name, "SeatBeltSign")) l.color = Rgb(40, 40, 48), l.emission = Rgb(255, 170, 40);
    else if (Has(name, "ReadingLight")) l.color = Rgb(255, 246, 220), l.emission = Rgb(120, 110, 80);
    else if (Has(name, "Tips") || Has(name, "Key")) l.color = Rgb(233, 196, 106), l.gloss = 0.8f;
    else if (Has(name, "Wrench")) l.color = Rgb(150, 160, 172), l.gloss = 0.8f;
    else if (Has(name, "Hammer")) l.color = Rgb(200, 70, 60), l.gloss = 0.4f;
    else if (Has(name, "Broom")) l.color = Rgb(200, 146, 78);
    else if (Has(name, "Print")) l.color = Rgb(255, 214, 102);
    else if (Has(name, "Card") || Has(name, "Note")) l.color = Rgb(250, 248, 240);
    else if (Has(name, "CrewBag")) l.color = Rgb(31, 59, 112), l.gloss = 0.2f;
    else if (Has(name, "BagLevel")) l.color = Rgb(231, 111, 81);
    else if (Has(name, "TrashLevel")) l.color = Rgb(60, 68, 84);
    else if (Has(parent, "Cabinet") || Has(parent, "Drawer")) l.color = Rgb(188, 196, 204), l.gloss = 0.6f;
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
        static constexpr std::array<engine::Color, 5> skin = {Rgb(241, 201, 165), Rgb(224, 172, 128), Rgb(198, 134, 94),
                                                              Rgb(141, 94, 62), Rgb(255, 219, 190)};
        static constexpr std::array<engine::Color, 6> hair = {Rgb(91, 58, 41), Rgb(40, 32, 30), Rgb(214, 170, 90),
                                                              Rgb(160, 72, 40), Rgb(190, 190, 196), Rgb(60, 44, 36)};
        // Steps that share no factor with the palette sizes, so neighbours rarely look alike.
        const size_t v = static_cast<size_t>(variant < 0 ? -variant : variant);
        l.slotColors = {skin[(v * 3 + 1) % skin.size()], hair[(v * 5 + 2) % hair.size()]};
    } else if (Has(name, "Glass") || Has(name, "Slot")) l.color = Rgb(200, 232, 255, 0.55f), l.gloss = 0.9f;
    else if (Has(name, "Board") || Has(name, "Tray")) l.color = Rgb(160, 112, 72), l.gloss = 0.3f;
    else if (Has(name, "Trash") || Has(name, "Bag")) l.color = Rgb(120, 98, 80);
    return l;
}

}  // namespace desktop
