// Where MessageBoxA's box puts its text and its OK button, worked out from the text, the font's
// metrics and the screen's size alone, so that what the box draws is what was laid out.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace x11::msgbox {

constexpr int kMargin = 16;
constexpr int kButtonWidth = 88;
constexpr int kButtonHeight = 26;
constexpr int kMinWidth = 240;

// What the layout needs of a core font: each character's advance (a core font has no kerning,
// so a string is as wide as its advances added up) and the line's extent about the baseline.
struct FontMetrics {
  int advance[256] = {};
  int ascent = 0;
  int descent = 0;
};

struct Layout {
  std::vector<std::string> lines;
  int x = 0, y = 0, width = 0, height = 0;  // the box, on the screen
  int buttonX = 0, buttonY = 0;             // the OK button, in the box
  int textX = 0;                            // where every line starts
  int firstBaseline = 0;                    // line i's baseline is firstBaseline + i * lineHeight
  int lineHeight = 0;
};

// Splits `text` at '\n' (dropping a '\r' before it) and wraps lines wider than `maxWidth` at
// their last space, or within a word that has none. Keeps at most `maxLines` lines; where text
// is left over, the last of them says "..." instead.
std::vector<std::string> wrapText(const std::string& text, const FontMetrics& font, int maxWidth,
                                  std::size_t maxLines);

int lineWidth(const std::string& line, const FontMetrics& font);

// The box for `text`: centred on a screen of the given size, as wide as its widest line (within
// two thirds of the screen), with as many lines as leave the OK button on the screen.
Layout layoutBox(const std::string& text, const FontMetrics& font, int screenWidth,
                 int screenHeight);

}  // namespace x11::msgbox
