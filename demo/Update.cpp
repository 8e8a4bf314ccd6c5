// The scene's per-frame update: the three keyboard commands and the rotation.
#include <cmath>

#include "demo/Demo.h"
#include "input/Keyboard.h"
#include "math/Angles.h"

void Demo::update(float elapsedTimeSec) {
  const Keyboard& keyboard = Keyboard::instance();

  // Either Alt key held, Enter pressed in this very frame.
  if ((keyboard.isKeyDown(VK_LMENU) || keyboard.isKeyDown(VK_RMENU)) &&
      keyboard.keyWentDown(VK_RETURN)) {
    toggleFullScreen();
  }

  // The rest of this frame still runs.
  if (keyboard.keyWentDown(VK_ESCAPE)) quit(0);

  if (keyboard.keyWentDown(VK_SPACE)) m_isPaused = !m_isPaused;

  // The elapsed seconds read as radians and halved: half a radian per second, whatever the frame
  // rate. Each step is rounded to single precision.
  if (!m_isPaused) {
    const float step = radiansToDegrees(elapsedTimeSec);
    const float sum = step * 0.5f + m_angle;
    m_angle = static_cast<float>(std::fmod(static_cast<double>(sum), 360.0));
  }
}
