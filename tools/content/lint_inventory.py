"""The names the game's code asks of its content, for lint_content.py: dialogs and the children the screens bind,
texture ids, loc ids, sounds, music streams, effect constants and the animations each kind of part plays."""

TOP_DIALOGS = ["global_bkg", "menu_bg", "main_menu", "dialogbox_2button", "dialogbox_1button", "dialogbox_upgrade",
               "career_menu", "survival_menu", "hiscores", "options", "help", "splash", "load_screen",
               "briefing_dialog", "escape_menu", "hud", "minigame", "upgrade_menu", "debriefing_dialog",
               "debriefing_dialog_fail", "comix_ui"]


def _days(prefix):
    return ["%s_%02d" % (prefix, d) for d in range(1, 25)]


# Children the code binds, as paths below each top-level dialog ("a/b": b inside a).
BOUND = {
    "dialogbox_2button": ["btn_yes", "btn_no", "text1", "text2", "icon"],
    "dialogbox_1button": ["btn_yes", "text1", "text2", "icon"],
    "dialogbox_upgrade": ["btn_yes", "text1", "text2", "icon"],
    "main_menu": ["main_menu_dlg/left_page/girl_photo", "main_menu_dlg/left_page/url_btn",
                  "main_menu_dlg/right_page/copyright", "profile_open", "profile_close", "select_profile",
                  "select_profile/left_page/create", "select_profile/left_page/select",
                  "select_profile/left_page/delete", "select_profile/left_page/list", "pages", "girl_front",
                  "create_profile/create_profile2/cancel", "create_profile/create_profile2/create",
                  "create_profile/create_profile2/entername_text", "f_pages", "f_cover", "ice"] +
                 ["main_menu_dlg/right_page/" + b for b in ("career", "survival", "scores", "settings", "help",
                                                            "quit")],
    "career_menu": ["career_dlg/left_page/back_button", "career_dlg/left_page/photo_cafe",
                    "career_dlg/left_page/day_mark", "career_dlg_fake/left_page/photo_cafe",
                    "career_dlg_fake/left_page/day_mark", "career_dlg_fake/right_page/photo_briefing", "pages",
                    "cafe1_button", "cafe2_button", "cafe3_button", "cafe1_text_big", "cafe2_text_big",
                    "cafe3_text_big", "reset_button", "current_day", "ice", "f_pages", "f_cover"] +
                   ["career_dlg/left_page/" + n for p in ("day_button", "goal", "expert", "day_text", "santa_hat")
                    for n in _days(p)] +
                   ["career_dlg_fake/left_page/" + n for p in ("goal", "expert", "day_text") for n in _days(p)] +
                   ["career_dlg/right_page/" + n for n in ("restart_button", "play_button", "play_button_hard",
                                                           "photo_briefing", "brief_debrief", "score_points",
                                                           "hard_mode_checkbox")],
    "survival_menu": ["survival_dlg/left_page/cafe%d_%s" % (n, k) for n in (1, 2, 3)
                      for k in ("button", "text", "small_photo")] +
                     ["survival_dlg/right_page/cafe%d_%s" % (n, k) for n in (1, 2, 3)
                      for k in ("photo", "head", "desc")] +
                     ["survival_dlg/right_page/cancel_button", "survival_dlg/right_page/play_button"],
    "hiscores": ["close"] + ["hiscores_dlg/right_page/%s1%d" % (k, r) for k in ("line", "score") for r in range(14)] +
                ["hiscores_dlg/left_page/%s0%d" % (k, r) for k in ("line", "score") for r in range(14)],
    "options": ["mute_checkbox", "fullscreen_checkbox", "cancel", "apply", "sndvol_slider", "musvol_slider"],
    "help": ["page_1", "prev_btn", "next_btn", "close", "f_pages", "f_cover", "ice"],
    "escape_menu": ["escape_dlg"] + ["escape_dlg/right_page/" + b for b in ("restart", "resume", "settings", "help",
                                                                             "quit")],
    "briefing_dialog": ["start", "goal_text", "expert_text", "settings_text"],
    "hud": ["right_part/" + n for n in ("goal_bkg", "expert_bkg", "goal_value", "expert_value", "goal_text",
                                        "expert_text", "money_goal_value", "money_expert_value",
                                        "money_goal_value_ghost", "money_expert_value_ghost")] +
           ["menu_btn", "left_part/clock", "left_part/alarm", "left_part/closed", "left_survival_part/clock",
            "left_survival_part/upgrade_back", "left_survival_part/upgrade_btn", "goal_splash", "expert_splash",
            "success_splash", "fail_splash", "surv_end_splash", "skip_tutorial_dlg/skip", "globalclean/globalcleaning",
            "freeze/step_1", "freeze/step_2", "freeze/step_3", "smile01", "smile02", "smile03", "tutor_reset_widget"] +
           ["survival_life/life_%d" % n for n in range(4)] +
           ["achievments/achiev_%d%s/%s" % (n, g, k) for n in range(1, 6) for g in ("", "_ghost")
            for k in ("achiev_nm", "achiev_pr")] +
           ["tutorial%d" % n for n in range(1, 20)] + ["tutorial20", "tutorial20a"] +
           ["tutorial20a%d" % n for n in range(1, 9)] +
           ["tutorial21a", "tutorial21b", "tutorial22", "tutorial23", "tutorial24"] +
           ["tutorial_bonus_" + k for k in ("coin", "happy", "speed", "ice")],
    "minigame": ["tray%02d" % n for n in range(1, 19)] + ["effect_elem%02d" % n for n in range(1, 19)],
    "upgrade_menu": ["upgrade_dialog/upgrade", "upgrade_dialog/upgrade_description"] +
                    ["upgrade_dialog/upgrade_tray%d/%s" % (n, k) for n in range(1, 7) for k in ("button", "select")],
    "comix_ui": [],
}
for _name in ("debriefing_dialog", "debriefing_dialog_fail"):
    BOUND[_name] = ["start", "start_hard", "menu", "replay", "level_outro_text", "label_achiev",
                    "label_achiev_about"] + ["achiev_%s_%s" % (a, s) for a in ("flash", "clean", "expert", "match",
                                                                                 "mega")
                                             for s in ("active", "inactive", "active_ghost")]
# Tutorial dialogs are of the tutorial kind; the steps that wait for a button need one.
TUTORIAL_BUTTON_STEPS = ["tutorial9", "tutorial17", "tutorial18", "tutorial20", "tutorial21b", "tutorial23",
                         "tutorial24"]

TEXTURES = (["pages_f", "pages_b", "girl_photo", "girl_front", "ice", "f_cover", "cafe_1", "cafe_2", "cafe_3",
             "briefing_00", "briefing_qq", "hud_watch00", "hud_upgrade_00", "achievment", "fx_work_smoke",
             "fx_goal_star_small", "fx_goal_star_big", "ebriefing_01", "ebriefing_02", "ebriefing_03"] +
            ["bonus%02d00%s" % (n, s) for n in range(1, 6) for s in ("", "_s", "_e")])
CURSOR_MODES = ["normal", "active", "text"]
# Widgets that take the mouse themselves; and the dialogs that lie over the café board.
MOUSE_KINDS = {"kcbutton", "kccheckbox", "kcslider", "kclist", "kcscroll", "kcedit"}
OVER_BOARD = ["hud", "minigame"]

LOC = (["app_title", "currency", "breif_qq", "mn00_debrief_fail_vip", "mn00_debrief_fail_goal"] +
       [str(n) for n in range(1, 25)] +
       ["breif_l%d" % n for n in range(1, 60)] + ["breif_text_l%02d" % n for n in range(1, 60)] +
       ["ebreif_text_l%02d" % n for n in range(1, 4)] +
       ["mn04_" + k for k in ("goal", "expert", "ready", "endless_goal", "endless_expert", "endless_ready")] +
       ["mn00_achiev_%s%s" % (a, s) for a in ("flash", "clean", "expert", "mach", "mega")
        for s in ("", "_active", "_inactive")] +
       ["record_%s_%s_%02d" % (t, k, r) for t in ("survival", "career") for k in ("name", "value")
        for r in range(1, 15)] +
       ["db01_%s_%s" % (k, q) for q in ("quit", "restlvl", "exitmenu", "delprof", "userexist", "delcareer",
                                        "hard_mode", "upgrade") for k in ("text1", "text2", "btnyes")] +
       ["db01_btnno_%s" % q for q in ("quit", "restlvl", "exitmenu", "delprof", "userexist", "delcareer")])
# Texts the code puts into a field in place of the field's own label (directly or through a text variable the
# label shows): the field, as dialog/path, and the loc ids (a trailing * stands for any ending) each must fit.
SWAPPED_TEXTS = {
    "briefing_dialog/briefing_text": ["breif_text_l*", "ebreif_text_l*"],
    "briefing_dialog/goal_text": ["mn04_goal", "mn04_endless_goal"],
    "briefing_dialog/expert_text": ["mn04_expert", "mn04_endless_expert"],
    "briefing_dialog/settings_text": ["mn04_ready", "mn04_endless_ready"],
    "debriefing_dialog/day_name": ["breif_l*", "ebreif_text_l*"],
    "debriefing_dialog_fail/day_name": ["breif_l*", "ebreif_text_l*"],
    "debriefing_dialog_fail/level_outro_text": ["mn00_debrief_fail_*"],
    "career_menu/career_dlg/right_page/brief_debrief": ["breif_l*", "breif_qq"],
}
TEXT_VARIABLES = {"money", "cafe", "day", "normal", "expert", "fail_cause", "profile_name", "currentcafe",
                  "currentday", "selectedday", "brief_debrief", "brief_debrief_fake", "level_score",
                  "level_score_fake", "debrief_money", "level_briefing"}

SOUNDS_UI = ["briefing_show", "window_open", "good_debriefing_show", "bad_debriefing_show", "debriefing_awards",
             "task_complete"]
SOUNDS_GAME = ["click", "goal", "expert", "client_scandal", "client_positiv", "client_negativ", "client_ready",
               "client_spawn", "boss_steps", "boss_take_item", "soda_mashine", "coffe_mashine", "candy", "take_brush",
               "make_trash", "worker_broke", "worker_finish", "worker_clean", "minigame_coin", "minigame_happy",
               "minigame_clean", "minigame_momentready", "minigame_ice", "minigame_hit"]
STREAMS = ["main_menu", "level1", "level2", "level3"]
EFFECT_CONSTANTS = ["DebriefingFirstAchievementDelay", "DebriefingNextAchievementDelay", "Match3EffectFlyTime",
                    "Match3PosX", "CareerAchievX", "CareerAchievY", "CareerAchievW"]
# Messages whose effect must make its owner visible, or hide it again.
SHOWING = {"onshow": ("DlgShow", "EffectItemShow")}
HIDING = {"onhide", "on_cash", "on_penalty", "fly_and_hide", "simple_hide"}
HIDE_FUNCTIONS = ("DlgHide", "EffectItemHide")

# Keys every record of the café's tuning must write (a missing number carries over from the record before).
RECORD_KEYS = {
    "workers/worker": ["name", "work_time", "tidiness_up", "tidiness_down", "direct_character_break_frame",
                       "upgrade_tidiness_down", "upgrade_work_speed", "idle_rastart_time_min",
                       "idle_rastart_time_max", "idle_stop_frame", "snd_worker_begin", "product", "product_type"],
    "clients/client": ["name", "idle_stop_frame", "idle_restart_time_min", "idle_restart_time_max",
                       "client_patience_speed", "client_decision_timeout", "client_eating_time", "client_money01_g",
                       "client_money01_y", "client_money01_r", "client_losses_money", "client_scandal_level",
                       "client_scandal_timeout", "client_bonus_time_effect"],
    "period_items/period_item": ["name", "timeout_min", "timeout_max"],
    "perses/pers": ["name", "move_speed", "wash_time", "speed_add_upgrade", "speed_add_bonus", "bonus_speed_time3",
                    "bonus_speed_time4", "idle_rastart_time_min", "idle_rastart_time_max", "idle_stop_frame"],
}

# Animations by part.
ORIENTS = ["t", "tr", "r", "br", "b", "bl", "l", "tl"]
BOSS_IDLE = ["boss_idle_empty1", "boss_idle_empty2", "boss_idle_second", "boss_idle_full", "boss_idle_full_second"]
BOSS_MOVE = ["boss_move_empty", "boss_move_second", "boss_move_full", "boss_move_full_second"]
HAND_ANIMS = ["boss_idle_full", "boss_idle_second", "boss_move_full", "boss_move_second"]
WORKER_ANIMS = ["idle_green", "idle_red", "idle_broken_workplace", "ready_green_begin", "ready_green_end",
                "ready_green_action", "switch_idle", "switch_work", "cooking_idle", "cooking_process_01",
                "cooking_process_02", "cooking_process_03", "direct_character"]
CLIENT_ANIMS = ["direct_green", "direct_yellow", "idle_green", "idle_yellow", "discontent", "idle_thinking",
                "scandal", "go_happy", "go_unhappy"]
SIT_ANIMS = CLIENT_ANIMS + ["eating_process"]
STATION_ANIMS = ["idle", "activation", "ready", "deactivation"]
BUBBLE_ANIMS = [n + s for n in ("client", "multi_client", "aggro", "worker", "broken") for s in ("", "_active")]
SMILE_ANIMS = [v + m + "idle" for v in ("", "vip_") for m in ("green", "yellow", "red", "freeze")]
PLAIN_PARTS = {
    "status_bubble": BUBBLE_ANIMS,
    "status_hp_client": ["point%02didle" % n for n in range(7)],
    "status_hp_worker": ["point%02didle" % n for n in range(13)],
    "status_hp_client_back": ["idle"], "status_hp_worker_back": ["idle"],
    "status_hp_client_smile": SMILE_ANIMS,
    "cleaning": ["activation"], "cleaning_small": ["activation"], "client_money": ["activation"],
}
TUTORIAL_ITEMS = (["table%02d" % n for n in (1, 2, 3)] + ["worker%02d" % n for n in (1, 2, 3)] +
                  ["client_place%02d" % n for n in (1, 2, 3)] + ["client%02d" % n for n in (1, 2, 3)] +
                  ["client_sit_place01", "client_sit_place02", "client_sit01", "client_sit02", "trash_bin",
                   "wash_stand"])
CLICKABLE = {"pickable", "tray", "trash_bin", "period_item"}
