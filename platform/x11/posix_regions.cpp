// gdi32's rectangular regions, as far as a program makes and deletes them (CreateRectRgn,
// DeleteObject): nothing here draws with GDI, so a region is only its rectangle.
#include <algorithm>
#include <memory>
#include <mutex>
#include <set>

#include "platform/win32.h"

namespace {

struct Region {
  RECT rect;
};

struct Regions {
  std::mutex lock;  // GDI objects belong to the process, not to a thread
  std::set<Region*> live;
};

Regions& regions() {
  static Regions r;
  return r;
}

}  // namespace

HRGN WINAPI CreateRectRgn(int left, int top, int right, int bottom) {
  // Windows orders the corners.
  auto region = std::make_unique<Region>(Region{RECT{
      std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)}});
  Regions& r = regions();
  std::lock_guard<std::mutex> guard(r.lock);
  r.live.insert(region.get());
  return reinterpret_cast<HRGN>(region.release());
}

BOOL WINAPI DeleteObject(HGDIOBJ object) {
  Regions& r = regions();
  std::lock_guard<std::mutex> guard(r.lock);
  auto found = r.live.find(static_cast<Region*>(object));
  if (found == r.live.end()) return FALSE;
  delete *found;
  r.live.erase(found);
  return TRUE;
}
