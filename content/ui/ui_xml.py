#!/usr/bin/env python3
"""Writes cfg/ui.xml: the textures, fonts and cursors of the interface and every top-level dialog the game
builds, one function per screen. Positions are in screen pixels of the 1024 x 768 game; a child's position is
relative to its dialog. Texts come from the loc ids set by the code or named here (label="...").

usage: ui_xml.py OUT
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ui_kit import (UI, book, btn, chk, dlg, edit, pic, slider, txt, lst)  # noqa: E402


def textures_fonts_cursors(ui):
    for name in ui.pictures():
        ui.texture(name, "ui/%s.png" % name)
    # Names the code asks for that show a shared picture.
    aliases = {"pages_f": "pages_f", "pages_b": "pages_b", "cafe_1": "cafe_photo_1", "cafe_2": "cafe_photo_2",
               "cafe_3": "cafe_photo_3", "cafe_01": "cafe_photo_1", "briefing_00": "cafe_photo_1",
               "ebriefing_01": "cafe_photo_1", "ebriefing_02": "cafe_photo_2", "ebriefing_03": "cafe_photo_3"}
    for level in range(1, 60):
        aliases["briefing_%02d" % level] = "cafe_photo_%d" % (1 if level <= 15 else 2 if level <= 35 else 3)
    for alias, picture in sorted(aliases.items()):
        if alias not in ui.pictures():
            ui.texture(alias, "ui/%s.png" % picture)
    ui.font("title", 30, bold=True, face="DejaVu Serif")
    ui.font("heading", 22, bold=True)
    ui.font("button", 18, bold=True)
    ui.font("text", 16)
    ui.font("small", 13)
    ui.font("hud", 22, bold=True)
    ui.font("hud_small", 14, bold=True)
    ui.font("cash", 20, bold=True)
    ui.font("cash_outline", 20, bold=True)
    for mode, image, x, y in (("normal", "cursor_normal", 2, 2), ("active", "cursor_active", 2, 2),
                              ("text", "cursor_text", 16, 16)):
        ui.cursor(mode, image, x, y)


def backdrops(ui):
    ui.top(dlg("global_bkg", 0, 0, 1024, 768, texture="desk", visible=0))
    ui.top(dlg("menu_bg", 0, 0, 1024, 768, texture="menu_frame", visible=0))


def confirmations(ui):
    for name, two in (("dialogbox_2button", True), ("dialogbox_1button", False), ("dialogbox_upgrade", False)):
        kids = [txt("icon", 30, 30, 64, 64),
                txt("text1", 110, 34, 360, 70, font="heading", valign=1),
                txt("text2", 40, 110, 420, 100, font="text", justify=0)]
        if two:
            kids += [btn("btn_yes", 40, 224, label_font="button"), btn("btn_no", 260, 224)]
        else:
            kids += [btn("btn_yes", 140, 224)]
        ui.top(dlg(name, 262, 234, 500, 300, texture="dlg_bg", modal=1, effect="dlg_fade", visible=0,
                   children=kids))


def main_menu(ui):
    left = [pic("girl_photo", 117, 120, 240, 240), btn("url_btn", 127, 600, visible=0, label="mn01_url"),
            txt("greeting", 40, 400, 395, 80, font="heading", label="mn01_greeting")]
    right = [txt("title", 40, 60, 395, 50, font="title", label="app_title")]
    for i, name in enumerate(("career", "survival", "scores", "settings", "help", "quit")):
        right.append(btn(name, 127, 160 + i * 72, label="mn01_" + name))
    right.append(txt("copyright", 40, 660, 395, 30, font="small"))
    profile_left = [txt("profile_title", 40, 50, 395, 40, font="heading", label="mn02_title"),
                    lst("list", 60, 110, 355, 380),
                    btn("create", 127, 520, label="mn02_create"), btn("select", 127, 585, label="mn02_select"),
                    btn("delete", 127, 650, label="mn02_delete")]
    create_panel = dlg("create_profile2", 312, 260, 400, 240, texture="panel_wide_small", children=[
        txt("entername_title", 30, 24, 340, 40, font="heading", label="mn02_entername"),
        edit("entername_text", 40, 84, 320, 48),
        btn("cancel", 20, 170, size="small", label="mn02_cancel"),
        btn("create", 250, 170, size="small", label="mn02_ok")])
    kids = [book("main_menu_dlg", left, right),
            book("select_profile", profile_left,
                 [txt("profile_hint", 40, 80, 395, 200, font="text", label="mn02_hint")], visible=0),
            pic("pages", 37, 20, 950, 727, texture="ice", mouse=0),
            pic("girl_front", 60, 520, 240, 240, visible=0),
            btn("profile_open", 820, 700, size="small", label="mn01_profile"),
            btn("profile_close", 820, 700, size="small", label="mn01_back", visible=0),
            dlg("create_profile", 0, 0, 1024, 768, visible=0, children=[create_panel]),
            pic("f_pages", 512, 20, 475, 727, texture="pages_f", visible=0),
            pic("f_cover", 512, 20, 475, 727, texture="f_cover", visible=0),
            pic("ice", 37, 20, 950, 727, texture="ice", mouse=0)]
    ui.top(dlg("main_menu", 0, 0, 1024, 768, visible=0, children=kids))


def career_menu(ui):
    def left_page(fake):
        kids = [] if fake else [btn("back_button", 20, 660, size="small", label="mn03_back")]
        kids += [pic("photo_cafe", 88, 30, 300, 220, texture="cafe_photo_1")]
        for day in range(1, 25):
            col, row = (day - 1) % 6, (day - 1) // 6
            x, y = 40 + col * 68, 280 + row * 86
            if not fake:
                kids.append(btn("day_button_%02d" % day, x, y, size="day", label="%d" % day))
            kids += [txt("day_text_%02d" % day, x, y + 52, 64, 20, font="small", label="mn03_day_%02d" % day),
                     pic("goal_%02d" % day, x + 40, y - 10, 40, 40, texture="mark_goal", visible=0),
                     pic("expert_%02d" % day, x + 40, y - 10, 40, 40, texture="mark_expert", visible=0)]
            if not fake:
                kids.append(pic("santa_hat_%02d" % day, x - 6, y - 14, 40, 40, texture="mark_hard", visible=0))
        kids.append(pic("day_mark", 36, 276, 72, 60, texture="day_mark"))
        return kids

    def right_page(fake):
        kids = [pic("photo_briefing", 88, 40, 300, 220, texture="cafe_photo_1")]
        if fake:
            return kids + [txt("brief_debrief_fake", 40, 280, 395, 200, font="text", label="mn03_brief_fake")]
        kids += [txt("brief_debrief", 40, 280, 395, 200, font="text", label="mn03_brief"),
                 txt("score_points", 40, 490, 395, 30, font="heading", label="mn03_score"),
                 chk("hard_mode_checkbox", 60, 540, label="mn03_hard"),
                 btn("play_button", 127, 600, label="mn03_play"),
                 btn("play_button_hard", 127, 600, label="mn03_play_hard", visible=0),
                 btn("restart_button", 127, 660, size="small", visible=0, label="mn03_restart"),
                 pic("santa", 380, 520, 40, 40, texture="mark_hard", visible=0)]
        for i, award in enumerate(("flash", "clean", "expert", "match", "mega")):
            kids.append(pic("achiev_%s_active" % award, 40 + i * 80, 400, 80, 80, texture="award_" + award,
                            visible=0))
        return kids

    kids = [book("career_dlg", left_page(False), right_page(False)),
            book("career_dlg_fake", left_page(True), right_page(True), visible=0),
            pic("pages", 37, 20, 950, 727, texture="ice", mouse=0)]
    for n in (1, 2, 3):
        kids += [btn("cafe%d_button" % n, 140 + (n - 1) * 160, 0, size="tab", label="mn03_cafe%d" % n),
                 txt("cafe%d_text_big" % n, 140 + (n - 1) * 160, 0, 150, 46, font="button", label="mn03_cafe%d" % n,
                     visible=0)]
    kids += [btn("reset_button", 660, 700, size="small", label="mn03_reset"),
             btn("current_day", 810, 700, size="small", label="mn03_today"),
             pic("f_pages", 512, 20, 475, 727, texture="pages_f", visible=0),
             pic("f_cover", 512, 20, 475, 727, texture="f_cover", visible=0),
             pic("ice", 37, 20, 950, 727, texture="ice", mouse=0)]
    ui.top(dlg("career_menu", 0, 0, 1024, 768, visible=0, children=kids))


def survival_menu(ui):
    left = [txt("survival_title", 40, 50, 395, 40, font="heading", label="mn05_title")]
    for n in (1, 2, 3):
        left += [btn("cafe%d_button" % n, 40 + (n - 1) * 140, 110, size="tab", label="mn03_cafe%d" % n),
                 txt("cafe%d_text" % n, 40 + (n - 1) * 140, 110, 130, 46, font="button", label="mn03_cafe%d" % n,
                     visible=0),
                 btn("cafe%d_small_photo" % n, 60 + (n - 1) * 130, 200, size="photo%d" % n)]
    right = [btn("cancel_button", 40, 650, size="small", label="mn05_back"),
             btn("play_button", 200, 640, label="mn05_play")]
    for n in (1, 2, 3):
        right += [pic("cafe%d_photo" % n, 88, 60, 300, 220, texture="cafe_photo_%d" % n, visible=0),
                  txt("cafe%d_head" % n, 40, 300, 395, 40, font="heading", label="mn05_head%d" % n, visible=0),
                  txt("cafe%d_desc" % n, 40, 350, 395, 200, font="text", label="mn05_desc%d" % n, visible=0,
                      effect="dlg_fade")]
    kids = [book("survival_dlg", left, right), pic("pages", 37, 20, 950, 727, texture="ice", mouse=0),
            pic("f_pages", 512, 20, 475, 727, texture="pages_f", visible=0),
            pic("f_cover", 512, 20, 475, 727, texture="f_cover", visible=0),
            pic("ice", 37, 20, 950, 727, texture="ice", mouse=0)]
    ui.top(dlg("survival_menu", 0, 0, 1024, 768, visible=0, children=kids))


def hiscores(ui):
    def page(table, title):
        kids = [txt("title_%d" % table, 40, 40, 395, 40, font="heading", label=title)]
        for r in range(14):
            kids += [txt("line%d%d" % (table, r), 50, 100 + r * 40, 260, 34, font="text", justify=0),
                     txt("score%d%d" % (table, r), 320, 100 + r * 40, 100, 34, font="text", justify=2)]
        return kids
    kids = [book("hiscores_dlg", page(0, "mn06_career"), page(1, "mn06_survival")),
            btn("close", 820, 700, size="small", label="mn06_close"),
            pic("pages", 37, 20, 950, 727, texture="ice", mouse=0),
            pic("f_pages", 512, 20, 475, 727, texture="pages_f", visible=0),
            pic("f_cover", 512, 20, 475, 727, texture="f_cover", visible=0),
            pic("ice", 37, 20, 950, 727, texture="ice", mouse=0)]
    ui.top(dlg("hiscores", 0, 0, 1024, 768, visible=0, children=kids))


def options(ui):
    kids = [txt("options_title", 30, 24, 580, 40, font="heading", label="mn07_title"),
            txt("snd_label", 40, 90, 200, 30, font="text", justify=0, label="mn07_sound"),
            slider("sndvol_slider", 260, 92),
            txt("mus_label", 40, 150, 200, 30, font="text", justify=0, label="mn07_music"),
            slider("musvol_slider", 260, 152),
            chk("mute_checkbox", 40, 210, label="mn07_mute"),
            chk("fullscreen_checkbox", 40, 260, label="mn07_fullscreen"),
            btn("cancel", 80, 340, size="small", label="mn07_cancel"),
            btn("apply", 430, 340, size="small", label="mn07_apply")]
    ui.top(dlg("options", 192, 174, 640, 420, texture="panel_wide", modal=1, effect="dlg_fade", visible=0,
               children=kids))


def help_book(ui):
    kids = []
    for n in range(1, 8):
        left = [txt("help_title", 40, 40, 395, 40, font="heading", label="mn08_title%d" % n),
                txt("help_text", 40, 100, 395, 560, font="text", justify=0, label="mn08_left%d" % n)]
        right = [txt("help_text", 40, 60, 395, 600, font="text", justify=0, label="mn08_right%d" % n)]
        if n == 7:
            right.append(txt("copyright", 40, 660, 395, 30, font="small"))
        kids.append(book("page_%d" % n, left, right, visible=0))
    kids += [btn("prev_btn", 60, 700, size="small", label="mn08_prev"),
             btn("next_btn", 834, 700, size="small", label="mn08_next"),
             btn("close", 447, 700, size="small", label="mn08_close"),
             pic("f_pages", 512, 20, 475, 727, texture="pages_f", visible=0),
             pic("f_cover", 512, 20, 475, 727, texture="f_cover", visible=0),
             pic("ice", 37, 20, 950, 727, texture="ice", mouse=0)]
    ui.top(dlg("help", 0, 0, 1024, 768, visible=0, effect="book_shift", children=kids))


def splash_and_loading(ui):
    ui.top(dlg("splash", 0, 0, 1024, 768, visible=0, children=[
        dlg("logo_title", 0, 0, 1024, 768, texture="logo_title"),
        dlg("logo_tools", 0, 0, 1024, 768, texture="logo_tools")]))
    ui.top(dlg("load_screen", 0, 0, 1024, 768, visible=0, texture="load_1", extra_textures={
        "normal2": "load_2", "normal3": "load_3"}))


def briefing(ui):
    kids = [pic("picture", 170, 40, 300, 220, texture="cafe_photo_1"),
            txt("briefingdlg", 40, 280, 560, 90, font="text", label="level_briefing_text"),
            txt("goal_text", 40, 380, 560, 30, font="heading", label="mn04_goal"),
            txt("expert_text", 40, 414, 560, 30, font="heading", label="mn04_expert"),
            txt("settings_text", 40, 450, 560, 24, font="small", label="mn04_ready"),
            btn("start", 210, 500, label="mn04_start")]
    ui.top(dlg("briefing_dialog", 192, 104, 640, 580, texture="panel_briefing", modal=1, effect="dlg_fade",
               visible=0, children=kids))


def hud(ui):
    right = [pic("goal_bkg", 10, 10, 280, 40, texture="hud_goal_bkg"),
             pic("expert_bkg", 10, 56, 280, 40, texture="hud_expert_bkg"),
             txt("goal_text", 20, 14, 140, 32, font="hud_small", justify=0, label="hud_goal"),
             txt("expert_text", 20, 60, 140, 32, font="hud_small", justify=0, label="hud_expert"),
             txt("goal_value", 160, 14, 120, 32, font="hud", justify=2, label="hud_goal_value"),
             txt("expert_value", 160, 60, 120, 32, font="hud", justify=2, label="hud_expert_value"),
             txt("money_goal_value", 160, 14, 120, 32, font="hud", justify=2, label="hud_money"),
             txt("money_expert_value", 160, 60, 120, 32, font="hud", justify=2, label="hud_money"),
             txt("money_goal_value_ghost", 160, 14, 120, 32, font="hud", justify=2, label="hud_money", visible=0),
             txt("money_expert_value_ghost", 160, 60, 120, 32, font="hud", justify=2, label="hud_money",
                 visible=0)]
    left = [pic("clock", 16, 14, 80, 80, texture="hud_watch00", fps=0, count=13),
            pic("alarm", 16, 14, 80, 80, texture="hud_watch12", visible=0, effect="blink"),
            pic("closed", 90, 32, 120, 50, texture="closed_sign", visible=0)]
    survival_left = [pic("clock", 16, 14, 80, 80, texture="hud_watch00"),
                     pic("upgrade_back", 86, 40, 120, 24, texture="hud_upgrade_00"),
                     btn("upgrade_btn", 96, 70, size="round", visible=0, effect="upgrade_blink")]
    kids = [dlg("right_part", 724, 0, 300, 110, texture="hud_right", children=right),
            btn("menu_btn", 20, 716, size="small", label="hud_menu"),
            dlg("left_part", 0, 0, 210, 110, texture="hud_left", children=left),
            dlg("left_survival_part", 0, 0, 210, 110, texture="hud_left", visible=0, children=survival_left)]
    for name, label in (("goal_splash", "hud_goal_splash"), ("expert_splash", "hud_expert_splash"),
                        ("success_splash", "hud_success_splash"), ("fail_splash", "hud_fail_splash"),
                        ("surv_end_splash", "hud_surv_end_splash")):
        kids.append(dlg(name, 252, 300, 520, 160, texture="splash_bg", effect="splash_stamp", visible=0, children=[
            txt("text", 20, 40, 480, 80, font="title", label=label)]))
    kids.append(dlg("skip_tutorial_dlg", 854, 716, 160, 44, visible=0, children=[
        btn("skip", 0, 0, size="small", label="hud_skip_tutorial")]))
    kids.append(dlg("survival_life", 410, 8, 200, 40, visible=0, children=[
        pic("life_%d" % n, 10 + n * 44, 4, 32, 32, texture="life_on") for n in range(4)]))
    kids.append(dlg("globalclean", 0, 360, 1024, 40, visible=0, effect="dlg_fade", children=[
        pic("globalcleaning", 0, 0, 1024, 40, texture="clean_sweep")]))
    kids.append(dlg("freeze", 430, 60, 164, 44, visible=0, children=[
        pic("step_%d" % n, (n - 1) * 56, 0, 40, 40, texture="freeze_step") for n in (1, 2, 3)]))
    for n in (1, 2, 3):
        kids.append(pic("smile%02d" % n, 420 + n * 44, 60, 40, 40, texture="smile_face", visible=0))
    kids.append(pic("tutor_reset_widget", 0, 0, 1024, 768, texture="tutor_overlay", visible=0))
    achievments = []
    for n in range(1, 6):
        for ghost in ("", "_ghost"):
            achievments.append(dlg("achiev_%d%s" % (n, ghost), 230 + (n - 1) * 64, 4, 60, 90,
                                   visible=0, effect="dlg_fade" if ghost else None, children=[
                                       pic("achiev_pr", 0, 0, 60, 90, texture="achievment", u=0, v=630,
                                           width=60, height=90),
                                       pic("achiev_nm", 0, 0, 60, 90, texture="achievment", u=0, v=90,
                                           width=60, height=90)]))
    kids.append(dlg("achievments", 0, 0, 1024, 100, children=achievments, mouse=0))
    tutorials = ["tutorial%d" % n for n in range(1, 25)] + ["tutorial20a"] + \
        ["tutorial20a%d" % n for n in range(1, 9)] + ["tutorial21a", "tutorial21b"] + \
        ["tutorial_bonus_" + k for k in ("coin", "happy", "speed", "ice")]
    button_steps = {"tutorial9", "tutorial17", "tutorial18", "tutorial19", "tutorial20", "tutorial21b",
                    "tutorial23", "tutorial24", "tutorial_bonus_coin", "tutorial_bonus_happy",
                    "tutorial_bonus_speed", "tutorial_bonus_ice"}
    for i, name in enumerate(tutorials):
        x, y = (302, 120) if i % 2 == 0 else (302, 500)
        children = [txt("text", 20, 16, 380, 90, font="text", label="tut_" + name[len("tutorial"):].lstrip("_"))]
        if name in button_steps:
            children.append(btn("ok", 145, 104, size="small", label="tut_ok"))
        kids.append(dlg(name, x, y, 420, 150, kind="kctutorial", texture="tutorial_bg", visible=0,
                        effect="dlg_fade", clickhide=0, children=children))
    ui.top(dlg("hud", 0, 0, 1024, 768, visible=0, children=kids, mouse=0))


def minigame(ui):
    kids = []
    for n in range(1, 19):
        x = 512 - 9 * 52 + (n - 1) * 52
        kids.append(btn("tray%02d" % n, x, 700, size="piece", visible=0, effect="piece"))
        kids.append(pic("effect_elem%02d" % n, x, 700, 48, 48, texture="bonus0100_e", visible=0,
                        effect="piece_flash"))
    for n in range(1, 7):
        kids.append(pic("coin_anim%02d" % n, 480 + n * 8, 640, 32, 32, texture="coin", visible=0,
                        oneshot=1, effect="coin_fly"))
    ui.top(dlg("minigame", 0, 0, 1024, 768, children=kids, mouse=0))


def upgrade_menu(ui):
    trays = []
    for n in range(1, 7):
        x = 40 + ((n - 1) % 3) * 140
        y = 100 + ((n - 1) // 3) * 130
        trays.append(dlg("upgrade_tray%d" % n, x, y, 110, 110, children=[
            btn("button", 4, 4, size="tray"),
            pic("select", 0, 0, 104, 104, texture="upgrade_select", visible=0)]))
    kids = [dlg("upgrade_dialog", 0, 0, 480, 440, children=[
        txt("upgrade_title", 20, 20, 440, 40, font="heading", label="mn09_title")] + trays + [
        txt("upgrade_description", 30, 330, 420, 50, font="text", label="mn09_choose"),
        btn("upgrade", 130, 384, label="mn09_buy")])]
    ui.top(dlg("upgrade_menu", 272, 164, 480, 440, texture="panel_upgrade", modal=1, effect="dlg_fade", visible=0,
               children=kids))


def escape_menu(ui):
    right = [txt("pause_title", 40, 60, 395, 50, font="title", label="mn10_title")]
    for i, name in enumerate(("resume", "restart", "settings", "help", "quit")):
        right.append(btn(name, 127, 160 + i * 80, label="mn10_" + name))
    left = [pic("girl_photo", 117, 200, 240, 240)]
    kids = [book("escape_dlg", left, right), pic("f_pages", 512, 20, 475, 727, texture="pages_f", visible=0),
            pic("f_cover", 512, 20, 475, 727, texture="f_cover", visible=0),
            pic("ice", 37, 20, 950, 727, texture="ice", mouse=0)]
    ui.top(dlg("escape_menu", 0, 0, 1024, 768, modal=1, visible=0, effect="book_shift", children=kids))


def debriefings(ui):
    for name, good in (("debriefing_dialog", True), ("debriefing_dialog_fail", False)):
        kids = [txt("title", 30, 24, 580, 44, font="title", label="mn11_title_good" if good else "mn11_title_bad"),
                txt("level_outro_text", 40, 80, 560, 110, font="text", label="mn11_outro"),
                txt("label_achiev", 40, 200, 560, 30, font="heading", label="mn11_awards"),
                txt("label_achiev_about", 40, 330, 560, 50, font="small", label="mn11_awards_about"),
                pic("santa", 560, 20, 40, 40, texture="mark_hard", visible=0)]
        for i, award in enumerate(("flash", "clean", "expert", "match", "mega")):
            x = 70 + i * 100
            kids += [pic("achiev_%s_inactive" % award, x, 236, 80, 80, texture="award_%s_off" % award),
                     pic("achiev_%s_active" % award, x, 236, 80, 80, texture="award_" + award, visible=0,
                         effect="award_pop"),
                     pic("achiev_%s_active_ghost" % award, x, 236, 80, 80, texture="award_" + award, visible=0,
                         effect="award_ghost")]
        kids += [btn("menu", 20, 400, size="small", label="mn11_menu"),
                 btn("replay", 160, 400, size="small", label="mn11_replay"),
                 btn("start", 300, 400, size="small", label="mn11_next"),
                 btn("start_hard", 450, 400, size="small", label="mn11_next_hard", visible=0)]
        ui.top(dlg(name, 192, 164, 640, 460, texture="panel_debrief", modal=1, effect="dlg_fade", visible=0,
                   children=kids))


def comix_ui(ui):
    ui.top(dlg("comix_ui", 0, 0, 1024, 768, visible=0, children=[
        btn("skip", 870, 716, size="small", label="comix_skip")]))


def build(out):
    ui = UI(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "art", "ui", "ui_art.py"))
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
