// GDI+ running while the object lives, as run() keeps it up around everything the texture
// loader does.
#pragma once

#include "platform/gdiplus.h"

class GdiplusSession {
 public:
  GdiplusSession() {
    GdiplusStartupInput input;
    GdiplusStartup(&m_token, &input, NULL);
  }
  ~GdiplusSession() { GdiplusShutdown(m_token); }
  GdiplusSession(const GdiplusSession&) = delete;
  GdiplusSession& operator=(const GdiplusSession&) = delete;

 private:
  ULONG_PTR m_token = 0;
};
