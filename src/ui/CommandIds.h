#pragma once

// The main window's commands under their historic names and numbers.
inline constexpr int ID_VIEW_APPLOOK_FIRST = 210; // the window-look commands 210 to 218
inline constexpr int ID_VIEW_APPLOOK_LAST = 218;
inline constexpr int ID_VIEW_CAPTION_BAR = 221;
inline constexpr int ID_RECOVER_OPEN = 313;
inline constexpr int ID_RECOVER_STOP = 314;
inline constexpr int ID_RECOVER_SAVE = 315;
inline constexpr int ID_HELP_FILE = 322;
inline constexpr int ID_SHOW_ABOUT = 323;
inline constexpr int ID_SHIFT_LEFT = 348;
inline constexpr int ID_SHIFT_RIGHT = 349;

// The look that applies when the settings hold none.
inline constexpr int kDefaultApplicationLook = 215;
