// MessageBoxA's layout: wrapping in one pass over the text, however long, and the box's geometry.
#include "platform/x11/x11_msgbox_layout.h"

#include <algorithm>

namespace x11::msgbox {

// Turns message text and font metrics into finished box geometry, without any X calls. layoutBox
// derives a line limit from the screen height and has wrapText split the text under it. It then
// sizes the box from the resulting lines, measured with lineWidth, and centres it. Widths are
// summed per byte, and no state is kept between calls.
int lineWidth(const std::string& line, const FontMetrics& font) {
  int width = 0;
  // Where char is signed, bytes from 0x80 up would index before the table without the cast.
  for (const char c : line) width += font.advance[static_cast<unsigned char>(c)];
  return width;
}

// What is left after `maxLines` lines would lie below the screen; the text is on standard error
// whole.
std::vector<std::string> wrapText(const std::string& text, const FontMetrics& font, int maxWidth,
                                  std::size_t maxLines) {
  std::vector<std::string> lines;
  auto emit = [&](std::size_t from, std::size_t to) {
    if (to > from && text[to - 1] == '\r') --to;
    lines.push_back(text.substr(from, to - from));
  };
  std::size_t lineStart = 0;
  std::size_t lastSpace = std::string::npos;
  int width = 0;
  int widthAfterSpace = 0;
  for (std::size_t i = 0; i < text.size() && lines.size() < maxLines; ++i) {
    const char c = text[i];
    if (c == '\n') {
      emit(lineStart, i);
      lineStart = i + 1;
      lastSpace = std::string::npos;
      width = widthAfterSpace = 0;
      continue;
    }
    const int advance = font.advance[static_cast<unsigned char>(c)];
    // Loops because the word carried over may still be too wide with this character: at maxWidth
    // 10, a carried 9 plus 8 breaks again. i > lineStart gives an over-wide character its own line
    // instead of emitting empty ones forever.
    while (width + advance > maxWidth && i > lineStart && lines.size() < maxLines) {
      if (lastSpace != std::string::npos) {
        emit(lineStart, lastSpace);
        lineStart = lastSpace + 1;
        // Only the carried word's width remains, so nothing is rescanned.
        width = widthAfterSpace;
      } else {
        emit(lineStart, i);
        lineStart = i;
        width = 0;
      }
      lastSpace = std::string::npos;
      widthAfterSpace = width;
    }
    if (c == ' ') {
      lastSpace = i;
      widthAfterSpace = 0;
    } else {
      widthAfterSpace += advance;
    }
    width += advance;
  }
  // Empty text still yields one empty line.
  if (lines.size() < maxLines) {
    emit(lineStart, text.size());
  } else if (lineStart < text.size()) {
    lines.back() = "...";  // the rest did not fit
  }
  return lines;
}

Layout layoutBox(const std::string& text, const FontMetrics& font, int screenWidth,
                 int screenHeight) {
  Layout box;
  // At least 1, as it divides textSpace below.
  box.lineHeight = std::max(1, font.ascent + font.descent);
  // As many lines as leave the OK button on the screen.
  const int textSpace = screenHeight - 3 * kMargin - kButtonHeight;
  // Clamped before the cast, since a negative count would become huge. Height 768 with lineHeight
  // 16 leaves 694, so 43 lines.
  const std::size_t maxLines = static_cast<std::size_t>(std::max(1, textSpace / box.lineHeight));
  box.lines = wrapText(text, font, std::max(kMinWidth, screenWidth * 2 / 3), maxLines);

  int widest = 0;
  for (const std::string& line : box.lines) widest = std::max(widest, lineWidth(line, font));
  box.width = std::min(screenWidth, std::max(kMinWidth, widest + 2 * kMargin));
  const int textHeight = static_cast<int>(box.lines.size()) * box.lineHeight;
  box.height = std::min(screenHeight, kMargin + textHeight + kMargin + kButtonHeight + kMargin);
  box.x = (screenWidth - box.width) / 2;
  box.y = (screenHeight - box.height) / 2;
  box.buttonX = (box.width - kButtonWidth) / 2;
  // Taken from the clamped height, so the button keeps its bottom margin.
  box.buttonY = box.height - kMargin - kButtonHeight;
  box.textX = kMargin;
  box.firstBaseline = kMargin + font.ascent;
  return box;
}

}  // namespace x11::msgbox
