#pragma once

// The program's own window messages, under their historic names and numbers
// (WM_USER is 0x400).
namespace platform {

inline constexpr unsigned WM_USER_BASE = 0x400;

inline constexpr unsigned WM_PROGRESS_INIT = WM_USER_BASE + 4; // 1028: range wParam..lParam, position 0
inline constexpr unsigned WM_STATUS_INFO = WM_USER_BASE + 5;   // 1029: status bar information text
inline constexpr unsigned WM_TREE_LBUTTON_NOTIFY = WM_USER_BASE + 150; // 1174: tree left-click note
inline constexpr unsigned WM_TREE_RBUTTON_NOTIFY = WM_USER_BASE + 152; // 1176: tree right-click note
inline constexpr unsigned WM_PROGRESS_POS = WM_USER_BASE + 156;        // 1180: position := wParam
inline constexpr unsigned WM_BEGIN_PROCESS = WM_USER_BASE + 165;       // 1189: set the flag unless running
inline constexpr unsigned WM_SET_CAPTION_TEXT = WM_USER_BASE + 181;    // 1205: caption bar text
inline constexpr unsigned WM_APPEND_LOG = WM_USER_BASE + 183;          // 1207: append a log line

static_assert(WM_PROGRESS_INIT == 1028 && WM_STATUS_INFO == 1029 && WM_TREE_RBUTTON_NOTIFY == 1176 &&
              WM_PROGRESS_POS == 1180 && WM_BEGIN_PROCESS == 1189 && WM_SET_CAPTION_TEXT == 1205 &&
              WM_APPEND_LOG == 1207);

} // namespace platform
