// A scene for the end-to-end cases of input, window and context requests: a camera turned by the
// mouse as the guide writes it, on a window of a requested size with a requested swap interval.
// It writes what it sees, one line per event, to probe.log in its working directory:
//
//   context <major> <minor> <profile mask> <flags> <depth> <stencil> <samples> <swap interval>
//   client <width> <height>
//   <frame> typed <code point in hex>...
//   <frame> press <virtual key in hex> <presses> <went down: 0 or 1>
//   <frame> move <dx> <dy> <yaw>
//   <frame> alive                          (every 10th frame)
//   <frame> hover <x> <y>                  (with --hover 1: WM_MOUSEHOVER, client coordinates)
//
//   input_probe [--size WxH] [--swap N] [--samples N] [--slow MS] [--hover 1]
//
// --slow makes every frame last at least MS milliseconds. --hover 1 asks for hover tracking
// (TrackMouseEvent, the system's hover time) on every WM_MOUSEMOVE, as a tooltip does. Escape
// quits with exit code 0.
#include <orlumen/orlumen.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

class InputProbe : public GL3Application {
 public:
  InputProbe(int argc, char** argv)
      : m_log(nullptr), m_frame(0), m_slowMs(0), m_hover(false), m_yaw(0.0f) {
    m_windowTitle = "Orlumen Input Probe";
    for (int i = 1; i + 1 < argc; i += 2) {
      const char* value = argv[i + 1];
      if (std::strcmp(argv[i], "--size") == 0) {
        std::sscanf(value, "%dx%d", &m_windowWidth, &m_windowHeight);
      } else if (std::strcmp(argv[i], "--swap") == 0) {
        m_requestedSwapInterval = std::atoi(value);
      } else if (std::strcmp(argv[i], "--samples") == 0) {
        m_requestedSamples = std::atoi(value);
      } else if (std::strcmp(argv[i], "--slow") == 0) {
        m_slowMs = std::atoi(value);
      } else if (std::strcmp(argv[i], "--hover") == 0) {
        m_hover = std::atoi(value) != 0;
      }
    }
  }

 protected:
  void init(int, char**) override {
    m_log = std::fopen("probe.log", "w");
    if (!m_log) throw std::runtime_error("probe.log cannot be written");
    const GLContextInfo& info = contextInfo();
    say("context %d %d %d %d %d %d %d %d", info.majorVersion, info.minorVersion, info.profileMask,
        info.flags, info.depthBits, info.stencilBits, info.samples, info.swapInterval);
    say("client %d %d", m_windowWidth, m_windowHeight);
  }

  void update(float) override {
    ++m_frame;
    const Keyboard& keyboard = Keyboard::instance();
    const Mouse& mouse = Mouse::instance();
    if (keyboard.typedLength() > 0) {
      char line[64 + 9 * 64];
      int used = std::snprintf(line, sizeof(line), "%d typed", m_frame);
      for (int i = 0; i < keyboard.typedLength() && used < static_cast<int>(sizeof(line)) - 10; ++i)
        used += std::snprintf(line + used, sizeof(line) - used, " %x",
                              static_cast<unsigned int>(keyboard.typedText()[i]));
      say("%s", line);
    }
    for (int key = 0; key < 256; ++key) {
      const unsigned char vk = static_cast<unsigned char>(key);
      if (keyboard.keyPresses(vk) > 0 || keyboard.keyWentDown(vk))
        say("%d press %x %d %d", m_frame, key, keyboard.keyPresses(vk),
            keyboard.keyWentDown(vk) ? 1 : 0);
    }
    // The guide's camera: as far as the hand moved, and not at all when it stopped.
    m_yaw += mouse.xMovement() * 0.1f;
    if (mouse.xMovement() != 0 || mouse.yMovement() != 0)
      say("%d move %d %d %.1f", m_frame, mouse.xMovement(), mouse.yMovement(), m_yaw);
    if (m_frame % 10 == 0) say("%d alive", m_frame);
    if (keyboard.keyPresses(VK_ESCAPE) > 0) quit(0);
    if (m_slowMs > 0) Sleep(static_cast<DWORD>(m_slowMs));
  }

  bool windowMessage(HWND hwnd, UINT msg, WPARAM, LPARAM lParam, LRESULT*) override {
    if (m_hover && msg == WM_MOUSEMOVE) {
      TRACKMOUSEEVENT track = {sizeof(track), TME_HOVER, hwnd, HOVER_DEFAULT};
      TrackMouseEvent(&track);
    } else if (m_hover && msg == WM_MOUSEHOVER && m_log) {
      say("%d hover %d %d", m_frame, static_cast<short>(LOWORD(lParam)),
          static_cast<short>(HIWORD(lParam)));
    }
    return false;
  }

  void shutdown() override {
    if (m_log) std::fclose(m_log);
    m_log = nullptr;
  }

 private:
  void say(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(m_log, format, args);
    va_end(args);
    std::fputc('\n', m_log);
    std::fflush(m_log);
  }

  std::FILE* m_log;
  int m_frame;
  int m_slowMs;
  bool m_hover;
  float m_yaw;
};

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return InputProbe(__argc, __argv).run(); }
