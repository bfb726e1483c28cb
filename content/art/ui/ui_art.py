#!/usr/bin/env python3
"""The interface's pictures: the desk and the book of the menus, buttons in their four states, check boxes,
sliders, panels, the HUD, splashes, award icons, café photos and the mini-game pieces. Flat shapes in the game's
palette; each picture is a file of its own (ui/NAME.png) so that it can be redrawn alone (see
content/art/drawn/)."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "content"))
from artkit import PAL, Output, circle, ellipse, group, line, path, poly, rect, svg, text  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "sprites"))
import products  # noqa: E402

OUT = Output()


def pic(name, w, h, items):
    OUT.picture(name, "ui/%s.png" % name, svg(w, h, items))


def panel(w, h, fill=PAL["paper"], edge=PAL["cocoa"], r=18, sw=4):
    return [rect(4, 6, w - 8, h - 8, PAL["shadow"], rx=r, opacity=0.18),
            rect(sw / 2, sw / 2, w - sw - 4, h - sw - 6, fill, rx=r, stroke=edge, sw=sw)]


def button(w, h, fill, edge, press=0, dim=False):
    items = [rect(2, 4, w - 4, h - 6, PAL["shadow"], rx=h / 2 - 2, opacity=0.2),
             rect(2, 1 + press, w - 4, h - 6, fill, rx=h / 2 - 2, stroke=edge, sw=3),
             rect(10, 5 + press, w - 20, (h - 6) / 3, PAL["white"], rx=(h - 6) / 6, opacity=0.25)]
    return group(items, opacity=0.5 if dim else None)


def buttons(prefix, w, h, base):
    pic(prefix + "_n", w, h, [button(w, h, base, PAL["walnut"])])
    pic(prefix + "_o", w, h, [button(w, h, PAL["honey"], PAL["walnut"])])
    pic(prefix + "_d", w, h, [button(w, h, PAL["caramel"], PAL["walnut"], press=2)])
    pic(prefix + "_x", w, h, [button(w, h, PAL["grey"], PAL["walnut"], dim=True)])


def cup_logo(cx, cy, s=1.0):
    return group([path("M -40 -30 L 40 -30 L 32 30 L -32 30 Z", fill=PAL["cream"], stroke=PAL["ink"], sw=5),
                  path("M 40 -16 q 26 4 0 30", stroke=PAL["ink"], sw=5),
                  rect(-36, -26, 72, 14, PAL["cherry"]),
                  path("M -14 -44 q 8 -10 0 -20 M 8 -44 q 8 -10 0 -20", stroke=PAL["caramel"], sw=4),
                  ellipse(0, 38, 54, 8, PAL["sand"], stroke=PAL["ink"], sw=3)], tx=cx, ty=cy, scale=s)


def cafe_photo(w, h, wall, awning):
    stripes = [rect(i * w / 8, h * 0.18, w / 8, h * 0.12, awning if i % 2 == 0 else PAL["cream"]) for i in range(8)]
    return [rect(0, 0, w, h, PAL["sky"]), rect(0, h * 0.2, w, h * 0.7, wall),
            *stripes, rect(w * 0.1, h * 0.42, w * 0.3, h * 0.3, PAL["butter"], stroke=PAL["ink"], sw=3),
            rect(w * 0.6, h * 0.42, w * 0.22, h * 0.48, PAL["walnut"], stroke=PAL["ink"], sw=3),
            rect(0, h * 0.9, w, h * 0.1, PAL["grey"]), rect(2, 2, w - 4, h - 4, "none", stroke=PAL["white"], sw=6)]


def build():
    # Cursors.
    pic("cursor_normal", 32, 32, [poly([(2, 2), (2, 24), (8, 18), (13, 28), (17, 26), (12, 16), (21, 16)],
                                       PAL["cream"], stroke=PAL["ink"], sw=2)])
    pic("cursor_active", 32, 32, [poly([(2, 2), (2, 24), (8, 18), (13, 28), (17, 26), (12, 16), (21, 16)],
                                       PAL["honey"], stroke=PAL["ink"], sw=2)])
    pic("cursor_text", 32, 32, [path("M 10 4 h 12 M 16 4 v 24 M 10 28 h 12", stroke=PAL["ink"], sw=3)])
    # The desk, the book and its pages.
    desk = [rect(0, 0, 1024, 768, PAL["cocoa"])]
    for y in range(0, 768, 48):
        desk.append(path("M 0 %d q 256 12 512 0 t 512 0" % y, stroke=PAL["walnut"], sw=3, opacity=0.5))
    desk += [circle(80, 690, 60, PAL["cream"], stroke=PAL["ink"], sw=4), circle(80, 690, 40, PAL["cocoa"]),
             cup_logo(940, 90, 0.9)]
    pic("desk", 1024, 768, desk)
    pic("menu_frame", 1024, 768, [rect(0, 0, 1024, 768, "none", stroke=PAL["walnut"], sw=16)])
    for side in ("left", "right"):
        edge_x = 0 if side == "left" else 475
        page = [rect(0, 0, 475, 727, PAL["paper"]), rect(edge_x - 8, 0, 16, 727, PAL["sand"], opacity=0.7)]
        page += [line(40, y, 435, y, PAL["sand"], sw=1.5) for y in range(120, 690, 34)]
        pic("book_" + side, 475, 727, page)
    pic("pages_f", 475, 727, [path("M 0 0 L 475 20 L 475 707 L 0 727 Z", fill=PAL["cream"], stroke=PAL["sand"], sw=3)])
    pic("pages_b", 475, 727, [path("M 0 20 L 475 0 L 475 727 L 0 707 Z", fill=PAL["cream"], stroke=PAL["sand"], sw=3)])
    pic("f_cover", 475, 727, [rect(0, 0, 475, 727, PAL["cherry"], rx=12, stroke=PAL["walnut"], sw=8),
                              cup_logo(237, 330, 1.4), text(237, 470, "Quillory", 48, PAL["cream"])])
    pic("ice", 950, 727, [rect(0, 0, 950, 727, PAL["white"], opacity=0.04)])
    # Buttons.
    buttons("btn", 220, 52, PAL["butter"])
    buttons("btn_small", 130, 44, PAL["butter"])
    buttons("btn_round", 48, 48, PAL["butter"])
    buttons("day", 64, 52, PAL["cream"])
    buttons("tab", 150, 46, PAL["peach"])
    # Check box: unchecked and checked, each normal, over, disabled.
    box = lambda fill, tick, dim=False: [group([rect(3, 3, 30, 30, fill, rx=6, stroke=PAL["walnut"], sw=3)] +
                                               ([path("M 9 18 L 16 25 L 28 9", stroke=PAL["cherry"], sw=5)]
                                                if tick else []), opacity=0.5 if dim else None)]
    for name, fill, tick, dim in (("check_n", PAL["cream"], False, False), ("check_o", PAL["butter"], False, False),
                                  ("check_x", PAL["grey"], False, True), ("checked_n", PAL["cream"], True, False),
                                  ("checked_o", PAL["butter"], True, False), ("checked_x", PAL["grey"], True, True)):
        pic(name, 36, 36, box(fill, tick, dim))
    # Slider: back, filled and empty segments, thumb.
    pic("slider_back", 300, 24, [rect(0, 4, 300, 16, PAL["sand"], rx=8, stroke=PAL["walnut"], sw=2)])
    pic("slider_fill", 12, 16, [rect(1, 2, 10, 12, PAL["cherry"], rx=3)])
    pic("slider_empty", 12, 16, [rect(1, 2, 10, 12, PAL["paper"], rx=3)])
    pic("slider_thumb", 28, 36, [rect(2, 2, 24, 32, PAL["honey"], rx=8, stroke=PAL["walnut"], sw=3)])
    # Lists and text fields.
    pic("list_check", 24, 24, [path("M 4 12 L 10 18 L 20 5", stroke=PAL["sage"], sw=4)])
    pic("scroll_up", 28, 28, [circle(14, 14, 12, PAL["butter"], stroke=PAL["walnut"], sw=2),
                              poly([(7, 17), (14, 8), (21, 17)], PAL["walnut"])])
    pic("scroll_down", 28, 28, [circle(14, 14, 12, PAL["butter"], stroke=PAL["walnut"], sw=2),
                                poly([(7, 11), (14, 20), (21, 11)], PAL["walnut"])])
    pic("scroll_thumb", 20, 40, [rect(2, 2, 16, 36, PAL["caramel"], rx=8)])
    pic("edit_bg", 320, 48, [rect(2, 2, 316, 44, PAL["white"], rx=8, stroke=PAL["walnut"], sw=3)])
    # Panels.
    pic("dlg_bg", 500, 300, panel(500, 300))
    pic("panel_wide", 640, 420, panel(640, 420))
    pic("panel_small", 360, 200, panel(360, 200))
    pic("panel_wide_small", 400, 240, panel(400, 240))
    pic("panel_briefing", 640, 580, panel(640, 580))
    pic("panel_upgrade", 480, 440, panel(480, 440))
    pic("panel_debrief", 640, 460, panel(640, 460))
    pic("hud_goal_bkg", 280, 40, [rect(0, 0, 280, 40, PAL["butter"], rx=10, opacity=0.8)])
    pic("hud_expert_bkg", 280, 40, [rect(0, 0, 280, 40, PAL["peach"], rx=10, opacity=0.8)])
    pic("tutor_overlay", 1024, 768, [rect(0, 0, 1024, 768, PAL["ink"], opacity=0.35)])
    pic("tutorial_bg", 420, 150, panel(420, 150, fill=PAL["cream"], edge=PAL["sage"]))
    pic("splash_bg", 520, 160, panel(520, 160, fill=PAL["butter"], edge=PAL["cherry"], r=40, sw=6))
    # The heroine's portrait.
    portrait = [circle(120, 120, 110, PAL["rose"]), circle(120, 100, 52, PAL["cocoa"]),
                circle(120, 112, 46, PAL["skin1"], stroke=PAL["ink"], sw=4),
                path("M 74 100 q 46 -60 92 0", fill=PAL["cocoa"]), circle(102, 116, 5, PAL["ink"]),
                circle(138, 116, 5, PAL["ink"]), path("M 106 136 q 14 12 28 0", stroke=PAL["cherry"], sw=4),
                path("M 60 230 q 60 -90 120 0 Z", fill=PAL["cherry"], stroke=PAL["ink"], sw=4)]
    pic("girl_photo", 240, 240, portrait)
    pic("girl_front", 240, 240, portrait)
    # Splash cards.
    pic("logo_title", 1024, 768, [rect(0, 0, 1024, 768, PAL["cherry"]), cup_logo(512, 300, 2.2),
                                  text(512, 500, "Quillory", 96, PAL["cream"]),
                                  text(512, 560, "a café story", 32, PAL["butter"], weight="normal")])
    pic("logo_tools", 1024, 768, [rect(0, 0, 1024, 768, PAL["paper"]),
                                  text(512, 360, "made with free tools", 48, PAL["cocoa"]),
                                  text(512, 420, "drawn, composed and built from text", 26, PAL["caramel"],
                                       weight="normal")])
    # Load screens and briefing pictures.
    for n, (wall, awning) in enumerate(((PAL["peach"], PAL["cherry"]), (PAL["mint"], PAL["teal"]),
                                        (PAL["rose"], PAL["plum"])), 1):
        pic("cafe_photo_%d" % n, 300, 220, cafe_photo(300, 220, wall, awning))
        pic("cafe_small_%d" % n, 120, 90, cafe_photo(120, 90, wall, awning))
        pic("load_%d" % n, 1024, 768, [rect(0, 0, 1024, 768, PAL["walnut"])] +
            [group(cafe_photo(600, 440, wall, awning), tx=212, ty=120), text(512, 640, "Loading", 36, PAL["cream"])])
    pic("briefing_qq", 300, 220, [rect(0, 0, 300, 220, PAL["sand"]), text(150, 140, "?", 120, PAL["caramel"])])
    # Career marks and award icons.
    star = lambda fill: [poly([(20, 2), (25, 14), (38, 15), (28, 24), (31, 37), (20, 30), (9, 37), (12, 24),
                               (2, 15), (15, 14)], fill, stroke=PAL["ink"], sw=2)]
    pic("mark_goal", 40, 40, star(PAL["butter"]))
    pic("mark_expert", 40, 40, star(PAL["cherry"]))
    pic("mark_hard", 40, 40, [poly([(4, 34), (20, 4), (36, 34)], PAL["cherry"], stroke=PAL["ink"], sw=2),
                              circle(20, 6, 5, PAL["white"])])
    pic("day_mark", 72, 60, [rect(2, 2, 68, 56, "none", rx=12, stroke=PAL["cherry"], sw=4)])
    awards = {"flash": PAL["honey"], "clean": PAL["sky"], "expert": PAL["cherry"], "match": PAL["sage"],
              "mega": PAL["plum"]}
    for name, colour in awards.items():
        medal = [circle(40, 44, 30, colour, stroke=PAL["ink"], sw=3), circle(40, 44, 18, PAL["white"], opacity=0.35),
                 poly([(24, 4), (40, 18), (56, 4)], PAL["cherry"], stroke=PAL["ink"], sw=2)]
        pic("award_%s" % name, 80, 80, medal)
        pic("award_%s_off" % name, 80, 80, [group(medal, opacity=0.25)])
    # HUD.
    pic("hud_right", 300, 110, panel(300, 110, fill=PAL["cream"]))
    pic("hud_left", 210, 110, panel(210, 110, fill=PAL["cream"]))
    for n in range(13):
        angle = n * 30
        pic("hud_watch%02d" % n, 80, 80, [circle(40, 40, 36, PAL["white"], stroke=PAL["walnut"], sw=5),
                                          path("M 40 40 L 40 10 A 30 30 0 %d 1 %s %s Z" % (
                                              1 if angle > 180 else 0,
                                              40 + 30 * __import__("math").sin(__import__("math").radians(angle)),
                                              40 - 30 * __import__("math").cos(__import__("math").radians(angle))),
                                               fill=PAL["peach"] if n < 12 else PAL["cherry"], opacity=0.8)
                                          if 0 < n < 12 else circle(40, 40, 30, PAL["cherry"] if n == 12 else
                                                                    PAL["white"], opacity=0.8),
                                          line(40, 40, 40, 16, PAL["ink"], sw=4)])
    for n in range(5):
        pic("hud_upgrade_%02d" % n, 120, 24, [rect(0, 2, 120, 20, PAL["sand"], rx=10, stroke=PAL["walnut"], sw=2),
                                              rect(2, 4, 116 * n / 4, 16, PAL["sage"], rx=8)])
    # Task sheet: 5 columns (task types) x 9 rows of 60 x 90 cells.
    cells = []
    kinds = [PAL["honey"], PAL["rose"], PAL["sky"], PAL["mint"], PAL["teal"]]
    for row in range(9):
        for col in range(5):
            x, y = col * 60, row * 90
            if row == 1:
                cells.append(text(x + 30, y + 60, str(col + 1), 30, PAL["ink"]))
            elif 2 <= row <= 7:
                fill = 1 - (row - 2) / 5
                cells += [circle(x + 30, y + 45, 24, PAL["paper"], stroke=kinds[col], sw=4),
                          circle(x + 30, y + 45, 18 * fill, kinds[col]) if fill > 0 else ""]
            elif row == 8 and col == 0:
                cells.append(path("M %d %d l 10 10 l 20 -22" % (x + 16, y + 46), stroke=PAL["sage"], sw=6))
    pic("achievment", 300, 810, cells)
    pic("life_on", 32, 32, [path("M 16 28 L 4 14 A 7 7 0 0 1 16 6 A 7 7 0 0 1 28 14 Z", fill=PAL["cherry"],
                                 stroke=PAL["ink"], sw=2)])
    pic("life_off", 32, 32, [path("M 16 28 L 4 14 A 7 7 0 0 1 16 6 A 7 7 0 0 1 28 14 Z", fill=PAL["grey"],
                                  stroke=PAL["ink"], sw=2, opacity=0.5)])
    pic("freeze_step", 40, 40, [circle(20, 20, 16, PAL["sky"], stroke=PAL["white"], sw=3)])
    pic("smile_face", 40, 40, [circle(20, 20, 16, PAL["butter"], stroke=PAL["ink"], sw=2),
                               path("M 12 22 q 8 8 16 0", stroke=PAL["ink"], sw=2)])
    pic("clean_sweep", 1024, 40, [rect(0, 0, 1024, 40, PAL["sky"], opacity=0.35)])
    pic("closed_sign", 120, 50, [rect(2, 2, 116, 46, PAL["cherry"], rx=8, stroke=PAL["ink"], sw=2),
                                 text(60, 33, "CLOSED", 20, PAL["white"])])
    # Mini-game pieces: the five bonus kinds, each with its second layer and its effect picture.
    kinds = {"01": PAL["honey"], "02": PAL["rose"], "03": PAL["sky"], "04": PAL["mint"], "05": PAL["teal"]}
    marks = {"01": text(24, 32, "$", 24, PAL["ink"]), "02": path("M 14 26 q 10 10 20 0", stroke=PAL["ink"], sw=3),
             "03": path("M 14 14 l 20 20 M 34 14 l -20 20", stroke=PAL["white"], sw=3),
             "04": poly([(16, 12), (34, 24), (16, 36)], PAL["ink"]),
             "05": path("M 24 10 v 28 M 12 17 l 24 14 M 36 17 l -24 14", stroke=PAL["white"], sw=3)}
    for code, colour in kinds.items():
        pic("bonus%s00" % code, 48, 48, [circle(24, 24, 21, colour, stroke=PAL["ink"], sw=2), marks[code]])
        pic("bonus%s00_s" % code, 48, 48, [circle(24, 24, 22, "none", stroke=PAL["white"], sw=3)])
        pic("bonus%s00_e" % code, 48, 48, [circle(24, 24, 22, colour, opacity=0.4)])
    pic("coin", 32, 32, [circle(16, 16, 13, PAL["honey"], stroke=PAL["ink"], sw=2), text(16, 22, "$", 16)])
    pic("fx_work_smoke", 32, 32, [circle(16, 16, 14, PAL["white"], opacity=0.5)])
    pic("fx_goal_star_small", 24, 24, [poly([(12, 1), (15, 9), (23, 9), (17, 14), (19, 22), (12, 17), (5, 22),
                                             (7, 14), (1, 9), (9, 9)], PAL["butter"])])
    pic("fx_goal_star_big", 48, 48, [group([poly([(12, 1), (15, 9), (23, 9), (17, 14), (19, 22), (12, 17), (5, 22),
                                                   (7, 14), (1, 9), (9, 9)], PAL["honey"])], scale=2)])
    # Upgrade cards: functional kinds and the visual sets.
    for name, draw in (("bonus_money", [text(48, 62, "$", 52, PAL["sage"])]),
                       ("boss_speed", [path("M 20 60 L 50 20 L 50 44 L 76 36 L 46 76 L 46 52 Z", fill=PAL["honey"],
                                            stroke=PAL["ink"], sw=3)]),
                       ("teacook_speed", [group(products.single("01"), tx=48, ty=56, scale=2.2)]),
                       ("pastrycook_tidiness", [group(products.single("02"), tx=48, ty=56, scale=2.2)]),
                       ("sandwichcook_speed", [group(products.single("03"), tx=48, ty=56, scale=2.2)]),
                       ("floor_warm", [rect(16, 30, 64, 40, PAL["butter"], stroke=PAL["ink"], sw=3)]),
                       ("bar_warm", [rect(12, 40, 72, 26, PAL["cocoa"], rx=6, stroke=PAL["ink"], sw=3)]),
                       ("client_table_warm", [ellipse(48, 44, 34, 14, PAL["cream"], stroke=PAL["ink"], sw=3)]),
                       ("worker_table_warm", [rect(14, 36, 68, 34, PAL["cocoa"], stroke=PAL["ink"], sw=3)]),
                       ("decor_warm", [ellipse(48, 40, 20, 26, PAL["sage"], stroke=PAL["ink"], sw=3)])):
        pic("mn09_char_small_" + name, 96, 96, [rect(2, 2, 92, 92, PAL["cream"], rx=14, stroke=PAL["caramel"], sw=4)] +
            draw)
    pic("upgrade_select", 104, 104, [rect(2, 2, 100, 100, "none", rx=16, stroke=PAL["cherry"], sw=5)])
    return OUT


if __name__ == "__main__":
    sys.exit(build().main())
