#!/usr/bin/env python3
"""Writes the in-house ad templates into the package template (content/ads/QuilloAds.json): the
two catalogues, the controller, and one switched-off view template per kind and orientation.
Run again after changing a layout; it replaces the "InHouse" child and leaves the rest alone."""
import json
import os

PATH = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "ads", "QuilloAds.json")
ROOT = "QuilloAds/InHouse"

WHITE, INK, ACCENT, SHADE = [1, 1, 1, 1], [0.12, 0.14, 0.3, 1], [0.16, 0.62, 0.36, 1], [0, 0, 0, 0.7]


def rect(amin, amax, size, pos=(0, 0)):
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax),
            "sizeDelta": list(size), "anchoredPosition": list(pos)}


def image(color, raycast=True):
    c = {"component": "Image", "color": color}
    if not raycast:
        c["raycastTarget"] = False
    return c


def text(value, size, color=INK, align="MiddleCenter", bold=False):
    c = {"type": "Text", "text": value, "fontSize": size, "color": color, "alignment": align, "raycastTarget": False}
    if bold:
        c["fontStyle"] = "Bold"
    return c


def button(name, label, r, color, label_size):
    return {"name": name, "components": [r, image(color), {"type": "Button"}],
            "children": [{"name": "Label", "components": [rect((0, 0), (1, 1), (0, 0)), text(label, label_size, WHITE, bold=True)]}]}


def view(name, kind, image_type, window, extra=None, ok=False, sort=900):
    path = f"{ROOT}/{name}"
    win = f"{path}/Canvas/PromoWindow"
    comp = {"type": "InHouse_AD", "inHouse": kind, "ImageType": image_type, "RefreshTime": 5,
            "PromoWindow": win, "PlayBtn": f"{win}/Play", "PromoImage": f"{win}/Picture",
            "AppName": f"{win}/Name", "AppDescription": f"{win}/Description"}
    if ok:
        comp["OkBtn"] = f"{win}/Close"
    comps = [comp] + (extra or [])
    return {"name": name, "active": False, "components": comps,
            "children": [{"name": "Canvas", "components": [{"type": "Canvas", "sortingOrder": sort}],
                          "children": [window]}]}


def strip(height):
    # A bar along the top: picture, name and pitch, and the store button.
    return {"name": "PromoWindow", "components": [rect((0, 1), (1, 1), (0, height), (0, -height / 2)), image([1, 0.98, 0.92, 1])],
            "children": [
                {"name": "Picture", "components": [rect((0, 0.5), (0, 0.5), (height - 8, height - 8), (height / 2, 0)), image(WHITE)]},
                {"name": "Name", "components": [rect((0, 0.5), (1, 1), (-2 * height - 180, 0), (0, 0)), text("", 22 if height > 60 else 18, bold=True)]},
                {"name": "Description", "components": [rect((0, 0), (1, 0.5), (-2 * height - 180, 0), (0, 0)), text("", 15)]},
                button("Play", "INSTALL", rect((1, 0.5), (1, 0.5), (150, min(56, height - 8)), (-85, 0)), ACCENT, 18),
            ]}


def card(w, h, pic_h, close):
    kids = [
        {"name": "Picture", "components": [rect((0.5, 1), (0.5, 1), (w - 24, pic_h), (0, -pic_h / 2 - 12)), image(WHITE)]},
        {"name": "Name", "components": [rect((0, 0), (1, 0), (-40, 44), (0, 150)), text("", 28, bold=True)]},
        {"name": "Description", "components": [rect((0, 0), (1, 0), (-40, 40), (0, 106)), text("", 18)]},
        button("Play", "PLAY NOW", rect((0.5, 0), (0.5, 0), (300, 64), (0, 48)), ACCENT, 24),
    ]
    if close:
        kids.append(button("Close", "X", rect((1, 1), (1, 1), (56, 56), (-34, -34)), [0.3, 0.3, 0.34, 0.9], 24))
    return {"name": "PromoWindow", "components": [rect((0.5, 0.5), (0.5, 0.5), (w, h)), image([1, 0.98, 0.92, 1])],
            "children": kids}


def full(w, h, pic_h):
    shade = {"name": "PromoWindow", "components": [rect((0, 0), (1, 1), (0, 0)), image(SHADE)], "children": []}
    inner = card(w, h, pic_h, True)
    inner["name"] = "Card"
    shade["children"].append(inner)
    return shade


def full_view(name, w, h, pic_h):
    v = view(name, "InhouseAd", "Render", full(w, h, pic_h), [{"type": "InhouseAd", "delay": 2}], ok=True, sort=1000)
    win = f"{ROOT}/{name}/Canvas/PromoWindow/Card"
    comp = v["components"][0]
    for key, leaf in (("PlayBtn", "Play"), ("PromoImage", "Picture"), ("AppName", "Name"),
                      ("AppDescription", "Description"), ("OkBtn", "Close")):
        comp[key] = f"{win}/{leaf}"
    return v


def app_open(name, w, h):
    path = f"{ROOT}/{name}"
    v = full_view(name, w, h, h - 260)
    v["components"][0]["inHouse"] = "AppOpen"
    v["components"][1] = {"type": "InHouseAppOpen", "AppName": f"{path}/Canvas/PromoWindow/Card/Game",
                          "AppIcon": f"{path}/Canvas/PromoWindow/Card/GameIcon"}
    card_ = v["children"][0]["children"][0]["children"][0]
    card_["children"] += [
        # "the game you are opening", between the picture and the app's name
        {"name": "Game", "components": [rect((0, 0), (1, 0), (-120, 36), (30, 215)), text("", 20, INK, "MiddleCenter", True)]},
        {"name": "GameIcon", "components": [rect((0, 0), (0, 0), (40, 40), (44, 215)), {"type": "RawImage"}]},
    ]
    v["children"][0]["components"][0]["sortingOrder"] = 1100
    return v


def main():
    with open(PATH) as f:
        scene = json.load(f)
    package = scene["objects"][0]
    inhouse = {
        "name": "InHouse",
        "components": [{"type": "InHouseAdsController",
                        "BannerInHouse": f"{ROOT}/BannerInHouse", "LargeBannerInHouse": f"{ROOT}/LargeBannerInHouse",
                        "NativeInHouse": f"{ROOT}/NativeInHouse", "InHouseAd": f"{ROOT}/InHouseAd",
                        "InHouseAdPortrait": f"{ROOT}/InHouseAdPortrait", "AppOpen": f"{ROOT}/AppOpen",
                        "AppOpenPortrait": f"{ROOT}/AppOpenPortrait", "Icon": f"{ROOT}/Icon", "Render": f"{ROOT}/Render"}],
        "children": [
            {"name": "Icon", "components": [{"type": "InHouseManager", "ImageType": "Icon"}]},
            {"name": "Render", "components": [{"type": "InHouseManager", "ImageType": "Render"}]},
            view("BannerInHouse", "Banner", "Icon", strip(64)),
            view("LargeBannerInHouse", "Banner", "Icon", strip(100)),
            view("NativeInHouse", "Native", "Render", card(360, 330, 170, False)),
            full_view("InHouseAd", 760, 560, 300),
            full_view("InHouseAdPortrait", 520, 820, 520),
            app_open("AppOpen", 760, 560),
            app_open("AppOpenPortrait", 520, 820),
        ],
    }
    package["children"] = [c for c in package.get("children", []) if c.get("name") != "InHouse"] + [inhouse]
    with open(PATH, "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")


main()
