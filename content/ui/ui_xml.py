#!/usr/bin/env python3
"""Writes cfg/ui.xml: the textures, fonts and cursors of the interface and every top-level dialog the game
builds, one function per screen. Positions are in pixels of the 1024 x 768 game; a child's position is relative
to its parent. The book screens lie over the book's column of the screen (ui_kit.BOOK_X), so their children are
placed in the book's own coordinates. Texts come from the loc ids named here (label="...") or set by the code.

usage: ui_xml.py OUT
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "content"))
import tables  # noqa: E402
from ui_kit import (BOOK_W, PAGE_W, PAGE_Y, SIZES, UI, book, book_screen, btn, chk, dlg, edit, lst,  # noqa: E402
                    pic, slider, texture, txt)

# The career's cafés and days, as the career map lays them out.
LAYOUT = tables.layout()
# The drawing programs of content/art whose pictures the interface shows (those they draw into ui/).
ART_PROGRAMS = ["ui/ui_art.py", "cafe1/pictures.py", "cafe2/pictures.py", "cafe3/garden_ui.py"]
# The Garden Café's days and the pictures of what each brings (content/art/cafe3/garden_ui.py): the salad cook,
# the new guests (the gardener, the cyclist, the grandpa), the juice press (and the garden lunch it makes), the
# berries and the festival.
GARDEN_BRIEFINGS = {36: "briefing_cafe3_salad", 37: "briefing_cafe3_guests", 38: "briefing_cafe3_juice",
                    41: "briefing_cafe3_guests", 42: "briefing_cafe3_juice", 43: "briefing_cafe3_berries",
                    44: "briefing_cafe3_guests", 46: "briefing_cafe3_guests", 48: "briefing_cafe3_berries",
                    49: "briefing_cafe3_guests", 52: "briefing_cafe3_guests", 53: "briefing_cafe3_guests",
                    56: "briefing_cafe3_festival", 57: "briefing_cafe3_festival", 58: "briefing_cafe3_festival",
                    59: "briefing_cafe3_festival"}
# Button sizes (ui_kit.BUTTONS): a wide button, a small one, a day of the calendar, a tab.
WIDE_W, SMALL_W, TAB_W = 220, 130, 150
# A button centred on a page.
PAGE_MID = (PAGE_W - WIDE_W) // 2
SMALL_MID = (PAGE_W - SMALL_W) // 2
# The five awards, in the code's order, and the career page's row of them (the effect constants CareerAchievX,
# CareerAchievY and CareerAchievW place the first four; the fifth keeps its place after them).
AWARDS = ("flash", "clean", "expert", "match", "mega")
# Pictures are drawn at their own size, so each widget that shows one takes the picture's size.
CAREER_ACHIEV_X, CAREER_ACHIEV_Y, CAREER_ACHIEV_W = 30, 336, 84
# The HUD's task icons: the code puts them at Match3PosX + 60 * slot inside the "achievments" panel (the effect
# constant in cfg/effect.xml), between the clock and the goal panel.
MATCH3_POS_X = 410
# A task icon's flash falls onto it from this many times its size (the effect award_ghost).
TASK_FLASH_SCALE = 4
# The tutorial's hints (one at a time) stand on the open floor between the counters and the bar, on the right,
# clear of the heroine at the counters and at the near table; a hint read while she stands at the bar, where the
# right one would hide her head, takes the floor on the left.
TUTORIAL_RIGHT, TUTORIAL_LEFT = (596, 300), (150, 300)
TUTORIAL_ON_LEFT = {"tutorial2", "tutorial3", "tutorial9", "tutorial10", "tutorial13", "tutorial14", "tutorial17",
                    "tutorial18", "tutorial19", "tutorial20", "tutorial20a1", "tutorial20a5", "tutorial20a6",
                    "tutorial20a7", "tutorial21b"}
# The tutorial steps that wait for the dialog's button (the tutorial's table moves on with it).
TUTORIAL_BUTTON_STEPS = {"tutorial9", "tutorial17", "tutorial18", "tutorial20", "tutorial21b", "tutorial23",
                         "tutorial24", "tutorial_bonus_coin", "tutorial_bonus_happy", "tutorial_bonus_speed",
                         "tutorial_bonus_ice"}


def textures_fonts_cursors(ui):
    for name in ui.pictures():
        ui.texture(name, "ui/%s.png" % name)
    # Names the code asks for that show a shared picture.
    aliases = {"cafe_1": "cafe_photo_1", "cafe_2": "cafe_photo_2", "cafe_3": "cafe_photo_3",
               "cafe_01": "cafe_photo_1", "briefing_00": "cafe_photo_1", "ebriefing_01": "cafe_photo_1",
               "ebriefing_02": "cafe_photo_2", "ebriefing_03": "cafe_photo_3"}
    # A day's picture in its briefing and on the career map's right page: the Garden Café's days show the
    # novelty their texts announce; a day without a picture of its own shows its café's briefing scene, so that
    # the page does not show the café's photo from the left page again.
    for level in range(1, LAYOUT.last_level + 1):
        scene = "briefing_cafe_%d" % LAYOUT.cafe_and_day(level)[0]
        aliases["briefing_%02d" % level] = GARDEN_BRIEFINGS.get(level, scene)
    for alias, picture in sorted(aliases.items()):
        if alias not in ui.pictures():
            ui.texture(alias, "ui/%s.png" % picture)
    ui.font("title", 30, bold=True, face="DejaVu Serif")
    ui.font("heading", 22, bold=True)
    ui.font("button", 18, bold=True)
    # The café tabs hold the longest café name with room to spare.
    ui.font("tab", 13, bold=True)
    ui.font("text", 16)
    ui.font("small", 13)
    ui.font("hud", 22, bold=True)
    ui.font("hud_small", 14, bold=True)
    # The money popups' box is 30 pixels high: a line of 19 points fills it.
    ui.font("cash", 19, bold=True)
    ui.font("cash_outline", 19, bold=True)
    ui.font("splash", 40, bold=True, face="DejaVu Serif")
    for mode, image, x, y in (("normal", "cursor_normal", 2, 2), ("active", "cursor_active", 2, 2),
                              ("text", "cursor_text", 16, 16)):
        ui.cursor(mode, image, x, y)


def backdrops(ui):
    ui.top(dlg("global_bkg", 0, 0, 1024, 768, texture="desk", visible=0))
    ui.top(dlg("menu_bg", 0, 0, 1024, 768, texture="menu_frame", visible=0))


# The question card: wide enough for two answers side by side, apart from each other and from the card's edge.
QUESTION_W, QUESTION_H = 540, 300


def confirmations(ui):
    # The question in bold beside its icon, the explanation below, the answers at the bottom.
    for name, two in (("dialogbox_2button", True), ("dialogbox_1button", False), ("dialogbox_upgrade", False)):
        # The icon's picture is the question's own (db01_icon_<id>); the one named here shows until it is set.
        kids = [pic("icon", 30, 30, 64, 64, texture="db01_icon_quit"),
                txt("text1", 110, 28, 396, 68, font="heading", align="left", valign="middle"),
                txt("text2", 40, 112, 460, 96, font="text", align="left")]
        if two:
            kids += [btn("btn_yes", 40, 218), btn("btn_no", QUESTION_W - 40 - WIDE_W, 218)]
        else:
            kids += [btn("btn_yes", (QUESTION_W - WIDE_W) // 2, 218)]
        ui.top(dlg(name, (1024 - QUESTION_W) // 2, 234, QUESTION_W, QUESTION_H, texture="dlg_bg", modal=1,
                   effect="dlg_fade", visible=0, children=kids))


def main_menu(ui):
    left = [pic("girl_photo", 117, 96, 240, 240),
            txt("greeting", 30, 360, 415, 70, font="heading", label="mn01_greeting"),
            txt("motto", 50, 440, 375, 80, font="text", label="mn01_motto"),
            btn("url_btn", PAGE_MID, 600, visible=0, label="mn01_url")]
    right = [txt("title", 30, 50, 415, 50, font="title", label="app_title")]
    for i, name in enumerate(("career", "survival", "scores", "settings", "help", "quit")):
        right.append(btn(name, PAGE_MID, 140 + i * 70, label="mn01_" + name))
    right.append(txt("copyright", 30, 580, 415, 24, font="small"))
    profile_left = [txt("profile_title", 30, 40, 415, 40, font="heading", label="mn02_title"),
                    lst("list", 60, 100, 355, 380),
                    btn("create", PAGE_MID, 500, label="mn02_create"),
                    btn("select", PAGE_MID, 566, label="mn02_select"),
                    btn("delete", PAGE_MID, 632, label="mn02_delete")]
    profile_right = [pic("profile_photo", 117, 96, 240, 240, texture="girl_photo"),
                     txt("profile_hint", 50, 360, 375, 120, font="text", label="mn02_hint")]
    # The name panel covers the whole book, so that nothing behind it can be clicked while a name is typed.
    create_panel = dlg("create_profile2", (BOOK_W - 400) // 2, 264, 400, 240, texture="panel_wide_small",
                       mouse=True, children=[
                           txt("entername_title", 30, 24, 340, 40, font="heading", label="mn02_entername"),
                           edit("entername_text", 40, 80, 320, 48),
                           btn("cancel", 40, 170, size="small", label="mn02_cancel"),
                           btn("create", 230, 170, size="small", label="mn02_ok")])
    # The profile buttons lie at the foot of the right page, where both the menu page and the profile page
    # leave room for them.
    foot = PAGE_W + SMALL_MID, PAGE_Y + 640
    kids = [pic("pages", 0, PAGE_Y, BOOK_W, 727, texture="ice"),
            book("main_menu_dlg", left, right),
            book("select_profile", profile_left, profile_right, visible=0),
            pic("girl_front", 117, PAGE_Y + 96, 240, 240, visible=0),
            btn("profile_open", foot[0], foot[1], size="small", label="mn01_profile"),
            btn("profile_close", foot[0], foot[1], size="small", label="mn01_back", visible=0),
            dlg("create_profile", 0, 0, BOOK_W, 768, visible=0, mouse=True, children=[create_panel])]
    ui.top(book_screen("main_menu", kids))


def career_menu(ui):
    def day_place(day):
        col, row = (day - 1) % 6, (day - 1) // 6
        return 30 + col * 70, 262 + row * 92

    def left_page(fake):
        kids = [pic("photo_cafe", 88, 20, 300, 220, texture="cafe_photo_1")]
        for day in range(1, LAYOUT.max_days + 1):
            x, y = day_place(day)
            if not fake:
                kids.append(btn("day_button_%02d" % day, x, y, size="day", label=str(day)))
            kids += [txt("day_text_%02d" % day, x - 3, y + 54, 70, 22, font="small", label="mn03_day_%02d" % day),
                     pic("goal_%02d" % day, x + 38, y - 12, 36, 36, texture="mark_goal", visible=0,
                         effect="mark_stamp"),
                     pic("expert_%02d" % day, x + 32, y - 18, 48, 48, texture="mark_expert", visible=0,
                         effect="mark_stamp")]
            if not fake:
                kids.append(pic("santa_hat_%02d" % day, x - 12, y - 16, 40, 40, texture="mark_hard", visible=0,
                                effect="mark_stamp"))
        kids.append(pic("day_mark", 26, 254, 72, 60, texture="day_mark"))
        if not fake:
            kids.append(btn("back_button", 30, 650, size="small", label="mn03_back"))
        return kids

    def right_page(fake):
        kids = [pic("photo_briefing", 88, 20, 300, 220, texture="cafe_photo_1", effect="photo_fade")]
        suffix = "_fake" if fake else ""
        kids += [txt("brief_debrief" + suffix, 40, 252, 395, 90, font="text", label="mn03_brief" + suffix,
                     effect=None if fake else "type_in"),
                 txt("score_points", 40, 424, 395, 34, font="heading", label="mn03_score" + suffix)]
        for i, award in enumerate(AWARDS):
            kids.append(pic("achiev_%s_active" % award, CAREER_ACHIEV_X + i * CAREER_ACHIEV_W, CAREER_ACHIEV_Y,
                            80, 80, texture="award_" + award, visible=0))
        if fake:
            return kids
        kids += [chk("hard_mode_checkbox", 60, 470, label="mn03_hard"),
                 pic("santa", 395, 466, 40, 40, texture="mark_hard", visible=0),
                 btn("play_button", PAGE_MID, 530, label="mn03_play"),
                 btn("play_button_hard", PAGE_MID, 530, label="mn03_play_hard", visible=0),
                 btn("restart_button", SMALL_MID, 596, size="small", visible=0, label="mn03_restart")]
        return kids

    kids = [pic("pages", 0, PAGE_Y, BOOK_W, 727, texture="ice"),
            book("career_dlg", left_page(False), right_page(False)),
            book("career_dlg_fake", left_page(True), right_page(True), visible=0)]
    # The café tabs stand on the top edge of the book; the shown café's tab gives way to its raised label.
    for n in (1, 2, 3):
        x = 120 + (n - 1) * 165
        kids += [btn("cafe%d_button" % n, x, 0, size="tab", label="mn03_cafe%d" % n),
                 tab_label("cafe%d_text_big" % n, x, 0, "mn03_cafe%d" % n)]
    kids += [btn("reset_button", PAGE_W + 30, PAGE_Y + 660, size="small", label="mn03_reset"),
             btn("current_day", PAGE_W + 315, PAGE_Y + 660, size="small", label="mn03_today")]
    ui.top(book_screen("career_menu", kids))


def tab_label(name, x, y, label, visible=0):
    """The label of the selected tab: a pressed tab with its caption, which takes no clicks."""
    element = txt(name, x, y, TAB_W, 46, font="tab", label=label, valign="middle", visible=visible)
    element.children.insert(0, texture("normal", "tab_d"))
    return element


def survival_menu(ui):
    left = [txt("survival_title", 30, 36, 415, 40, font="heading", label="mn05_title")]
    for n in (1, 2, 3):
        x = 12 + (n - 1) * 152
        left += [btn("cafe%d_button" % n, x, 96, size="tab", label="mn03_cafe%d" % n),
                 tab_label("cafe%d_text" % n, x, 96, "mn03_cafe%d" % n),
                 btn("cafe%d_small_photo" % n, 27 + (n - 1) * 145, 170, size="photo%d" % n)]
    left.append(txt("survival_rules", 40, 300, 395, 300, font="text", align="left", label="mn05_rules"))
    right = []
    for n in (1, 2, 3):
        right += [pic("cafe%d_photo" % n, 88, 30, 300, 220, texture="cafe_photo_%d" % n, visible=0),
                  txt("cafe%d_head" % n, 30, 270, 415, 40, font="heading", label="mn05_head%d" % n, visible=0),
                  txt("cafe%d_desc" % n, 50, 320, 375, 150, font="text", label="mn05_desc%d" % n, visible=0,
                      effect="dlg_fade")]
    right += [btn("play_button", PAGE_MID, 520, label="mn05_play"),
              btn("cancel_button", SMALL_MID, 650, size="small", label="mn05_back")]
    ui.top(book_screen("survival_menu", [pic("pages", 0, PAGE_Y, BOOK_W, 727, texture="ice"),
                                         book("survival_dlg", left, right)]))


def hiscores(ui):
    def page(table, title):
        kids = [txt("title_%d" % table, 30, 36, 415, 40, font="heading", label=title)]
        for r in range(14):
            y = 96 + r * 38
            kids += [txt("line%d%d" % (table, r), 60, y, 250, 32, font="text", align="left", valign="middle"),
                     txt("score%d%d" % (table, r), 310, y, 110, 32, font="text", align="right", valign="middle")]
        return kids
    # Under the survival table, after a game whose score did not enter it: that score.
    survival = page(1, "mn06_survival") + [txt("own_score", 60, 626, 380, 30, font="small", align="left",
                                               valign="middle", label="mn06_own_score", visible=0)]
    kids = [pic("pages", 0, PAGE_Y, BOOK_W, 727, texture="ice"),
            book("hiscores_dlg", page(0, "mn06_career"), survival),
            btn("close", PAGE_W + SMALL_MID, PAGE_Y + 660, size="small", label="mn06_close")]
    ui.top(book_screen("hiscores", kids))


def options(ui):
    kids = [txt("options_title", 30, 24, 580, 40, font="heading", label="mn07_title"),
            txt("snd_label", 60, 90, 180, 30, font="text", align="left", valign="middle", label="mn07_sound"),
            slider("sndvol_slider", 260, 93),
            txt("mus_label", 60, 150, 180, 30, font="text", align="left", valign="middle", label="mn07_music"),
            slider("musvol_slider", 260, 153),
            chk("mute_checkbox", 60, 210, label="mn07_mute"),
            chk("fullscreen_checkbox", 60, 262, label="mn07_fullscreen"),
            btn("cancel", 110, 344, size="small", label="mn07_cancel"),
            btn("apply", 400, 344, size="small", label="mn07_apply")]
    ui.top(dlg("options", 192, 174, 640, 420, texture="panel_wide", modal=1, effect="dlg_fade", visible=0,
               children=kids))


# The help book's pages in their order, each (the key of its element page_KEY and of its texts mn08_titleKEY,
# mn08_leftKEY and mn08_rightKEY, its picture): a title and text on the left page; a picture and more text on
# the right. The last page, page_7, carries the copyright line that the game writes in.
HELP_PAGES = [("1", "help_welcome"), ("2", "help_orders"), ("3", "help_serving"), ("4", "help_tables"),
              ("5", "help_cleaning"), ("6", None),
              ("_machines", "help_machines"), ("_basket_joker", "help_basket_joker"),
              ("_cafe2", "help_cafe2_kitchen"), ("_cafe2_guests", "help_cafe2_guests"),
              ("_cafe3", "help_cafe3_kitchen"), ("_cafe3_guests", "help_cafe3_guests"),
              ("7", "girl_photo")]


def help_book(ui):
    kids = []
    for key, picture in HELP_PAGES:
        left = [txt("help_title", 30, 40, 415, 40, font="heading", label="mn08_title" + key),
                txt("help_text", 50, 100, 375, 540, font="text", align="left", label="mn08_left" + key)]
        if picture:
            size = 240 if picture == "girl_photo" else 300
            right = [pic("help_picture", (PAGE_W - size) // 2, 30, size, 220 if size == 300 else 240,
                         texture=picture)]
            top = 290
        else:
            # The rush bonus: its five pieces in a row.
            right = [pic("help_piece%d" % k, 96 + k * 58, 50, 48, 48, texture="bonus0%d00" % (k + 1))
                     for k in range(5)]
            top = 130
        right.append(txt("help_text", 50, top, 375, 620 - top, font="text", align="left",
                         label="mn08_right" + key))
        if key == HELP_PAGES[-1][0]:
            right.append(txt("copyright", 30, 630, 415, 24, font="small"))
        kids.append(book("page_" + key.lstrip("_"), left, right, visible=0))
    kids += [btn("prev_btn", 30, PAGE_Y + 660, size="small", label="mn08_prev"),
             btn("close", PAGE_W + 30, PAGE_Y + 660, size="small", label="mn08_close"),
             btn("next_btn", PAGE_W + 315, PAGE_Y + 660, size="small", label="mn08_next")]
    ui.top(book_screen("help", kids, effect="book_shift"))


def splash_and_loading(ui):
    ui.top(dlg("splash", 0, 0, 1024, 768, visible=0, mouse=True, children=[
        dlg("logo_title", 0, 0, 1024, 768, texture="logo_title", mouse=True),
        dlg("logo_tools", 0, 0, 1024, 768, texture="logo_tools", mouse=True)]))
    ui.top(dlg("load_screen", 0, 0, 1024, 768, visible=0, texture="load_1", mouse=True, extra_textures={
        "normal2": "load_2", "normal3": "load_3"}))


def briefing(ui):
    kids = [pic("picture", 170, 30, 300, 220, texture="cafe_photo_1"),
            txt("briefing_text", 50, 264, 540, 120, font="text", label="level_briefing_text"),
            txt("goal_text", 40, 388, 560, 34, font="heading", label="mn04_goal"),
            txt("expert_text", 40, 422, 560, 34, font="heading", label="mn04_expert"),
            txt("settings_text", 40, 458, 560, 24, font="small", label="mn04_ready"),
            btn("start", 210, 502, label="mn04_start")]
    ui.top(dlg("briefing_dialog", 192, 94, 640, 580, texture="panel_briefing", modal=1, effect="dlg_fade",
               visible=0, children=kids))


def hud(ui):
    # The goal panel: the money in the bar, the day's target below it; the expert set takes the same places.
    right = []
    for kind, target in (("goal", "normal"), ("expert", "expert")):
        right += [pic(kind + "_bkg", 10, 10, 280, 44, texture="hud_%s_bkg" % kind),
                  txt("money_%s_value" % kind, 10, 10, 280, 44, font="hud", label="hud_money", valign="middle"),
                  txt("money_%s_value_ghost" % kind, 10, 10, 280, 44, font="hud", label="hud_money",
                      valign="middle", visible=0, effect="ghost_puff"),
                  txt(kind + "_text", 24, 62, 120, 30, font="hud_small", align="left", valign="middle",
                      label="hud_" + kind),
                  txt(kind + "_value", 144, 62, 132, 30, font="hud_small", align="right", valign="middle",
                      label="hud_%s_value" % kind)]
    left = [pic("clock", 16, 14, 80, 80, texture="hud_watch00"),
            pic("alarm", 16, 14, 80, 80, texture="hud_watch12", visible=0, effect="blink"),
            pic("closed", 88, 34, 120, 50, texture="closed_sign", visible=0)]
    # The stage's face; behind the upgrade button, a golden burst while an upgrade waits.
    survival_left = [pic("clock", 16, 14, 80, 80, texture="hud_upgrade_00"),
                     pic("upgrade_back", 124, 23, 64, 64, texture="hud_upgrade_back", visible=0),
                     btn("upgrade_btn", 132, 31, size="round", visible=0, effect="upgrade_blink")]
    # The menu button keeps to the top, clear of the mini-game's row along the bottom edge.
    kids = [dlg("right_part", 724, 0, 300, 110, texture="hud_right", visible=0, children=right),
            btn("menu_btn", 220, 14, size="small", label="hud_menu"),
            dlg("left_part", 0, 0, 210, 110, texture="hud_left", visible=0, children=left),
            dlg("left_survival_part", 0, 0, 210, 110, texture="hud_left", visible=0, children=survival_left)]
    # Each splash on its own ribbon.
    for name, label, ribbon in (("goal_splash", "hud_goal_splash", "splash_goal"),
                                ("expert_splash", "hud_expert_splash", "splash_expert"),
                                ("success_splash", "hud_success_splash", "splash_success"),
                                ("fail_splash", "hud_fail_splash", "splash_fail"),
                                ("surv_end_splash", "hud_surv_end_splash", "splash_end")):
        # Survival's end page stays until the player goes on (its button, below the ribbon).
        effect = "splash_stamp" if name in ("goal_splash", "expert_splash") else \
            "splash_stay" if name == "surv_end_splash" else "splash_hold"
        # The splashes that tell more than a word or two (why the day was lost, what survival earned) in a
        # smaller font.
        font = "button" if name in ("fail_splash", "surv_end_splash") else "splash"
        kids.append(dlg(name, 252, 300, 520, 160, texture=ribbon, effect=effect, visible=0, children=[
            txt("text", 20, 16, 480, 128, font=font, label=label, valign="middle")]))
    kids.append(btn("surv_end_btn", (1024 - WIDE_W) // 2, 466, label="hud_surv_scores", visible=0))
    # Under the goal panel, on the back wall: the floor below is the guests' and the mini-game's.
    kids.append(dlg("skip_tutorial_dlg", 794, 116, 220, 52, visible=0, effect="dlg_fade", children=[
        btn("skip", 0, 0, label="hud_skip_tutorial")]))
    # The lives: one picture for each count, all in one place; the HUD shows one at a time.
    lives = [pic("life_%d" % n, 0, 0, 140, 44, texture="lives_%d" % n, visible=0) for n in range(4)]
    kids.append(dlg("survival_life", 520, 14, 140, 44, visible=0, children=lives))
    # The bonus displays: the HUD scales their pictures by 5.12 from their corner, so a 200 x 150 picture at
    # (0, 0) covers the whole café: the cleaning's shine, and the freeze's frost growing in three layers.
    kids.append(dlg("globalclean", 0, 0, 1024, 768, visible=0, effect="flash_overlay", children=[
        pic("globalcleaning", 0, 0, 200, 150, texture="clean_shine")]))
    frost = [pic("step_%d" % n, 0, 0, 200, 150, texture="frost_%d" % n, effect="frost_%d" % n) for n in (1, 2, 3)]
    kids.append(dlg("freeze", 0, 0, 1024, 768, visible=0, effect="dlg_fade_slow", children=frost))
    # The happy bonus's smiles pop up over the three places at the bar.
    for n in (1, 2, 3):
        kids.append(pic("smile%02d" % n, 608 + (n - 1) * 140, 420, 64, 64, texture="smile_pop", fps=12, count=12,
                        oneshot=1, visible=0))
    # The task icons, each with its flash: a copy that falls onto the icon from four times its size when a
    # finished row reaches the task (the effect award_ghost). The code fills both with the sheet's cells; the
    # flash shows its own picture instead, drawn at the size it falls from and shown at a quarter of it around
    # the icon's middle (30, 36). The panel reaches down far enough for the whole flash.
    achievments = []
    for n in range(1, 6):
        for ghost in (False, True):
            cells = [pic("achiev_pr", 0, 0, 60, 90, texture="achievment", u=0, v=630, width=60, height=90,
                         visible=0 if ghost else 1),
                     pic("achiev_nm", 0, 0, 60, 90, texture="achievment", u=0, v=90, width=60, height=90,
                         visible=0 if ghost else 1)]
            if ghost:
                flash = "task_flash_%d" % n
                w, h = SIZES[flash]
                # A widget's scale applies to its place too: its middle lands on (30, 36) at a quarter scale.
                cells.append(pic("achiev_flash", 30 * TASK_FLASH_SCALE - w // 2, 36 * TASK_FLASH_SCALE - h // 2,
                                 w, h, texture=flash, scale=1 / TASK_FLASH_SCALE))
            achievments.append(dlg("achiev_%d%s" % (n, "_ghost" if ghost else ""), MATCH3_POS_X + (n - 1) * 60, 0,
                                   60, 90, visible=0, effect="award_ghost" if ghost else None, children=cells))
    kids.append(dlg("achievments", 0, 0, 1024, 130, visible=0, children=achievments))
    kids.append(pic("tutor_reset_widget", 0, 0, 1024, 768, texture="tutor_overlay", visible=0, mouse=True))
    tutorials = ["tutorial%d" % n for n in range(1, 25)] + ["tutorial20a"] + \
        ["tutorial20a%d" % n for n in range(1, 9)] + ["tutorial21a", "tutorial21b"] + \
        ["tutorial_bonus_" + k for k in ("coin", "happy", "speed", "ice")]
    for name in tutorials:
        label = "tut_" + name[len("tutorial"):].lstrip("_")
        if name == "tutorial20a":
            # The rush's banner stays up while its steps come and go: at the top, between the menu button and the
            # day's task icons, clear of the cooks, their bubbles and the counters one clicks.
            kids.append(dlg(name, 370, 8, 260, 50, kind="kctutorial", texture="ice", visible=0,
                            effect="dlg_fade", clickhide=0, children=[
                                txt("text", 0, 0, 260, 50, font="title", label=label, valign="middle")]))
            continue
        x, y = TUTORIAL_LEFT if name in TUTORIAL_ON_LEFT else TUTORIAL_RIGHT
        # The text keeps inside the note's stitched line, clear of its corner ornaments and of the button.
        children = [txt("text", 40, 22, 340, 76 if name in TUTORIAL_BUTTON_STEPS else 106, font="text",
                        label=label, valign="middle")]
        if name in TUTORIAL_BUTTON_STEPS:
            children.append(btn("ok", 145, 100, size="small", label="tut_ok"))
        kids.append(dlg(name, x, y, 420, 150, kind="kctutorial", texture="tutorial_bg", visible=0,
                        effect="tutorial_note", clickhide=0, children=children))
    ui.top(dlg("hud", 0, 0, 1024, 768, visible=0, children=kids))


def minigame(ui):
    kids = []
    for n in range(1, 19):
        x = 17 + (n - 1) * 52
        kids.append(btn("tray%02d" % n, x, 715, size="piece", visible=0, effect="piece"))
        # The flash of a finished row, centred on its piece (the game puts it 11 left and 17 above the piece).
        kids.append(pic("effect_elem%02d" % n, x - 11, 698, 70, 82, texture="bonus0100_e", visible=0,
                        effect="piece_flash"))
    # The coins of a paid run spring up over it (the game centres the picture over the run).
    for n in range(1, 7):
        kids.append(pic("coin_anim%02d" % n, 480, 505, 400, 240, texture="coin_burst", fps=12, count=10,
                        oneshot=1, visible=0))
    ui.top(dlg("minigame", 0, 0, 1024, 768, children=kids))


def upgrade_menu(ui):
    # The offers stand in two rows of three; the description of the chosen one below them. The panel keeps to
    # the right of the café, so that a new look shows on the board while it is chosen.
    trays = []
    for n in range(1, 7):
        x = 60 + ((n - 1) % 3) * 120
        y = 70 + ((n - 1) // 3) * 120
        trays.append(dlg("upgrade_tray%d" % n, x, y, 110, 110, children=[
            btn("button", 7, 7, size="tray"),
            pic("select", 3, 3, 104, 104, texture="upgrade_select", visible=0)]))
    kids = [dlg("upgrade_dialog", 0, 0, 480, 440, visible=0, children=[
        txt("upgrade_title", 20, 20, 440, 40, font="heading", label="mn09_title")] + trays + [
        txt("upgrade_description", 40, 312, 400, 56, font="text", label="mn09_choose", valign="middle"),
        btn("upgrade", 130, 374, label="mn09_buy")])]
    ui.top(dlg("upgrade_menu", 540, 164, 480, 440, texture="panel_upgrade", modal=1, effect="dlg_fade", visible=0,
               children=kids))


def escape_menu(ui):
    right = [txt("pause_title", 30, 50, 415, 50, font="title", label="mn10_title")]
    for i, name in enumerate(("resume", "restart", "settings", "help", "quit")):
        right.append(btn(name, PAGE_MID, 150 + i * 78, label="mn10_" + name))
    left = [pic("girl_photo", 117, 120, 240, 240),
            txt("pause_text", 50, 390, 375, 120, font="text", label="mn10_text")]
    ui.top(book_screen("escape_menu", [book("escape_dlg", left, right)], effect="book_shift", modal=1))


def debriefings(ui):
    for name, good in (("debriefing_dialog", True), ("debriefing_dialog_fail", False)):
        kids = [txt("title", 30, 16, 580, 50, font="title", label="mn11_title_good" if good else "mn11_title_bad"),
                txt("day_name", 40, 62, 560, 54, font="text", label="mn11_day", valign="middle")]
        # The day's name takes two lines. The money earned, against the goals; below it the outro text, which
        # tells why a day was lost in up to two lines (the success dialog keeps it hidden and names the goals
        # instead).
        if good:
            kids += [txt("money_text", 40, 116, 560, 34, font="heading", label="mn11_outro", valign="middle"),
                     txt("goals_text", 40, 150, 560, 28, font="text", label="mn11_goals", valign="middle"),
                     txt("level_outro_text", 40, 150, 560, 28, font="text", visible=0)]
        else:
            kids += [txt("money_text", 40, 116, 560, 34, font="heading", label="mn11_outro_fail", valign="middle"),
                     txt("level_outro_text", 40, 150, 560, 50, font="text", valign="middle")]
        kids += [txt("label_achiev", 40, 284, 560, 34, font="heading", label="mn11_awards"),
                 txt("label_achiev_about", 40, 318, 560, 48, font="text", label="mn11_awards_about"),
                 pic("santa", 570, 16, 40, 40, texture="mark_hard", visible=0, effect="mark_stamp")]
        for i, award in enumerate(AWARDS):
            x = 80 + i * 100
            # The awards tell their names when the pointer rests on them.
            kids += [pic("achiev_%s_inactive" % award, x, 200, 80, 80, texture="award_%s_off" % award, mouse=True),
                     pic("achiev_%s_active" % award, x, 200, 80, 80, texture="award_" + award, visible=0,
                         effect="award_pop", mouse=True),
                     pic("achiev_%s_active_ghost" % award, x, 200, 80, 80, texture="award_" + award, visible=0,
                         effect="award_ghost")]
        if good:
            kids += [btn("menu", 30, 384, size="small", label="mn11_menu"),
                     btn("replay", 180, 384, size="small", label="mn11_replay"),
                     btn("start", 390, 380, label="mn11_next"),
                     btn("start_hard", 390, 380, label="mn11_next_hard", visible=0)]
        else:
            # A missed day goes on by trying it again: the buttons that would open the next day have no size,
            # so they can neither be seen nor pressed.
            kids += [btn("menu", 60, 384, size="small", label="mn11_menu"),
                     btn("replay", 360, 380, label="mn11_try_again"),
                     btn("start", 0, 0, size="none", visible=0), btn("start_hard", 0, 0, size="none", visible=0)]
        ui.top(dlg(name, 192, 154, 640, 460, texture="panel_debrief", modal=1, effect="dlg_fade", visible=0,
                   children=kids))


def comix_ui(ui):
    # The cutscenes' captions and their titles (cfg/comix.xml).
    ui.font("comix", 16, face="DejaVu Serif")
    ui.font("comix_title", 22, bold=True, face="DejaVu Serif")
    # A click anywhere moves the cutscene on; the button skips it.
    ui.top(dlg("comix_ui", 0, 0, 1024, 768, visible=0, mouse=True, children=[
        btn("skip", 1024 - 10 - WIDE_W, 716, label="comix_skip")]))


def build(out):
    art = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "art")
    ui = UI(*[os.path.join(art, program) for program in ART_PROGRAMS])
    textures_fonts_cursors(ui)
    backdrops(ui)
    confirmations(ui)
    main_menu(ui)
    career_menu(ui)
    survival_menu(ui)
    hiscores(ui)
    options(ui)
    help_book(ui)
    splash_and_loading(ui)
    briefing(ui)
    hud(ui)
    minigame(ui)
    upgrade_menu(ui)
    escape_menu(ui)
    debriefings(ui)
    comix_ui(ui)
    ui.write(out)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.stderr.write(__doc__)
        sys.exit(2)
    build(sys.argv[1])
