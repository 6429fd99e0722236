#include "core/locale/l.h"

namespace quenlark::core {

// Every key, by the screen it belongs to. The keys built from ids (achievements, garage kinds,
// colour slots, items, tiers, skins) keep the id as written, except colour slots and tiers, which are
// upper-cased.
const std::array<std::string_view, L::KEY_COUNT> L::KEYS{
    // Main menu
    "PLAY", "TAGLINE", "GARAGE", "ACHIEVEMENTS_STATS", "SETTINGS_SHORT", "QUIT", "MENU_KEYS",
    // Level select and lock lines
    "LEVELS", "BACK", "PRACTICE", "BONUS", "COINS_N", "BAR_NORMAL", "BAR_PRACTICE", "LOCKED_TITLE", "LEVEL_COMING",
    "LEVELS_KEYS", "UNLOCK_CLEAR", "UNLOCK_COINS", "LOCKED_GENERIC",
    // In-play overlay
    "ATTEMPT_N", "PAUSE", "RESUME", "RESTART", "TO_MENU", "MENU", "NEXT", "LEVEL_CLEARED", "NEW_BEST", "NEW_BEST_N",
    "FIRST_CLEAR", "PRACTICE_CLEARED", "LEVEL_OPENED", "PRACTICE_ON", "PRACTICE_OFF", "PAUSE_NOW", "PAUSE_BEST",
    "CP_ADD", "CP_REMOVE",
    // Other screens
    "MS", "CLOSE",
    // Level status
    "ST_DONE", "ST_TRIES", "ST_NEW",
    // The former edition's levels
    "LVL_L1", "LVL_L2", "LVL_L3", "LVL_L4",
    // Difficulty tiers
    "TIER_TUTORIAL", "TIER_EASY", "TIER_NORMAL", "TIER_HARD", "TIER_HARDER", "TIER_INSANE", "TIER_EASY_DEMON",
    "TIER_MEDIUM_DEMON", "TIER_HARD_DEMON",
    // Quality
    "Q_LOW", "Q_MED", "Q_HIGH", "Q_ULTRA", "Q_AUTO_LOW", "Q_AUTO_HIGH",
    // Tabs
    "TAB_GAME", "TAB_VIDEO", "TAB_SOUND", "TAB_CONTROLS", "TAB_ACCESS", "TAB_LANG", "TAB_ACH", "TAB_STATS",
    // Settings
    "S_MUSIC", "S_OFFSET", "S_BT", "S_VIBRATION", "S_HINTS", "S_TOUCH_RING", "S_INTENSITY", "S_SHAKE", "S_ANIM_BG",
    "S_CALM_BG", "S_QUALITY", "S_FPS", "S_FPS_AUTO", "S_FPS_SCREEN", "S_FPS_MONITOR", "S_FPS_NONE", "S_SHOW_FPS",
    "S_LANGUAGE", "S_DATA", "S_RESET", "S_RESET_DONE", "S_SHOW_PCT", "S_SHOW_ATT", "S_JUMP_SFX", "S_HOLD_RESTART",
    "S_ASSIST", "S_PRACTICE_MUSIC", "S_PM_LOOP", "S_PM_TRACK", "S_AUTO_CP", "S_HITBOX", "S_PRACTICE_SPEED",
    "S_WINDOW", "S_WIN_FULL", "S_WIN_WINDOW", "S_WIN_BORDERLESS", "S_RENDER_SCALE", "S_VSYNC", "S_GLOW",
    "S_LIGHTING", "S_REFLECT", "S_PARTICLES", "S_MASTER", "S_UI", "S_VOICE", "S_EFFECTS", "S_CALIB_ROW",
    "S_CALIB_GO", "S_CALIB_SUGGEST", "S_JUMP_KEYS", "S_REBIND", "S_REBIND_WAIT", "S_REBIND_CLEAR", "S_PAUSE_KEYS",
    "S_CP_KEYS", "S_FULLSCREEN_KEYS", "S_REBIND_NOTE", "S_REDUCE_FLASH", "S_RF_OFF", "S_RF_SOFT", "S_RF_STRICT",
    "S_COLORBLIND", "S_BIG_HUD", "S_CHROMA", "S_LANG_AUTO", "S_HOLD_HINT",
    // Calibration
    "CAL_TITLE", "CAL_HELP", "CAL_TAPS", "CAL_RESULT", "CAL_APPLY", "CAL_AGAIN", "CAL_UNSTABLE",
    // First-run warning
    "WARN_TITLE", "WARN_TEXT", "WARN_SOFT", "WARN_OK",
    // Achievements
    "ACH_first_signal", "ACHD_first_signal", "ACH_in_rhythm", "ACHD_in_rhythm", "ACH_through_void",
    "ACHD_through_void", "ACH_trilogy", "ACHD_trilogy", "ACH_first_try", "ACHD_first_try", "ACH_so_close",
    "ACHD_so_close", "ACH_persistence", "ACHD_persistence", "ACH_coach", "ACHD_coach", "ACH_sharp_ear",
    "ACHD_sharp_ear", "ACH_tireless", "ACHD_tireless", "ACH_thousand_jumps", "ACHD_thousand_jumps", "ACH_pilot",
    "ACHD_pilot", "ACH_flipper", "ACHD_flipper", "ACH_cool_head", "ACHD_cool_head", "ACH_beyond", "ACHD_beyond",
    "ACH_collector", "ACHD_collector", "ACH_UNLOCKED",
    // Statistics
    "STAT_ATTEMPTS", "STAT_JUMPS", "STAT_DEATHS", "STAT_TIME", "STAT_CLEARED", "STAT_COINS", "STAT_STARS",
    "STAT_FLIPS", "STAT_LEVEL", "STAT_BEST", "STAT_PRACTICE", "TIME_HM", "TIME_MS",
    // Results panel
    "FIN_ATTEMPTS", "FIN_JUMPS", "FIN_TIME", "FIN_COINS", "FIN_STARS",
    // Garage
    "G_cube", "G_ship", "G_ball", "G_ufo", "G_wave", "G_robot", "G_spider", "G_swing", "G_trail", "G_death_fx",
    "G_PRIMARY", "G_SECONDARY", "G_GLOW", "G_COLORS", "G_CHOSEN", "G_NEW",
    // Garage items
    "GI_cube_signal", "GI_cube_pulse", "GI_cube_prism", "GI_cube_core", "GI_cube_veteran", "GI_cube_aurora",
    "GI_ship_01", "GI_ship_02", "GI_ship_03", "GI_ship_04", "GI_ball_01", "GI_ball_02", "GI_ball_03", "GI_ball_04",
    "GI_ufo_01", "GI_ufo_02", "GI_ufo_03", "GI_ufo_04", "GI_wave_01", "GI_wave_02", "GI_wave_03", "GI_wave_04",
    "GI_robot_01", "GI_robot_02", "GI_robot_03", "GI_robot_04", "GI_spider_01", "GI_spider_02", "GI_spider_03",
    "GI_spider_04", "GI_swing_01", "GI_swing_02", "GI_swing_03", "GI_swing_04", "GI_trail_01", "GI_trail_02",
    "GI_trail_03", "GI_trail_04", "GI_trail_05", "GI_death_fx_01", "GI_death_fx_02", "GI_death_fx_03",
    "GI_death_fx_04",
    // How a garage item unlocks
    "UNL_ACH", "UNL_CLEAR", "UNL_COINS", "UNL_STARS", "UNL_VETERAN", "UNL_GIFT",
    // Former cube skins
    "SKIN_signal", "SKIN_pulse", "SKIN_prism", "SKIN_core", "SKIN_LOCKED",
    // Transfer code
    "CODE_ROW", "CODE_TITLE", "CODE_HINT_APP", "CODE_HINT_WEB", "CODE_YOURS", "CODE_COPY", "CODE_COPIED",
    "CODE_ENTER", "CODE_PASTE", "CODE_APPLY", "CODE_ERR_EMPTY", "CODE_ERR_BAD", "CODE_ERR_VERSION", "CODE_WAIT",
    "CODE_SYNC_ON", "CODE_OFFLINE", "CODE_ERR_NET", "CODE_OWN", "CODE_OK", "CODE_SAME", "CODE_GIFT",
    "CODE_GIFT_RANDOM", "CODE_GIFT_HAD", "CODE_GIFT_NONE", "CODE_FROM_APP",
    // Promotion
    "PROMO_TITLE", "PROMO_TEXT", "PROMO_GET", "PROMO_LATER", "PROMO_STARTED",
    // Advertisements
    "AD_UNLOCK", "AD_WAIT", "AD_NO_REWARD", "AD_PRIVACY", "AD_PRIVACY_GO",
};

}  // namespace quenlark::core
