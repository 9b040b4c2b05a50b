#pragma once

#include <wx/gdicmn.h>

#include <cstdint>
#include <vector>

// What the tests ask of the X server their windows are on, beyond what
// wxUIActionSimulator does: sideways wheel turns, the pixels on the screen
// and whether a tooltip shows. Kept apart so that Xlib's macros stay out of
// the test files.
namespace guitest {

// Turns the mouse wheel sideways where the pointer is, one notch at a time:
// to the right for a positive count, to the left for a negative one.
void TurnWheelSideways(int notches);

// The pixels of a rectangle of the screen, row by row, each 0xRRGGBB.
std::vector<std::uint32_t> ScreenPixels(const wxRect& rect);

// Whether a tooltip window is on the screen.
bool IsTooltipShown();

} // namespace guitest
