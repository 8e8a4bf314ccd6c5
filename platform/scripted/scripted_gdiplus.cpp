// GDI+ (flat API): start-up and shutdown, and bitmaps "decoded" from the script's images.
#include <algorithm>
#include <cstring>

#include "platform/scripted/scripted_internal.h"

using namespace script;
using namespace script::detail;

namespace {

// The one token GdiplusStartup hands out and the only one GdiplusShutdown acts on.
const ULONG_PTR kToken = 0x6D1;

// The handle is used only as a map key and is not dereferenced, so a disposed or foreign pointer
// gives null. The map keeps ownership; the result is good until GdipDisposeImage erases the entry.
ScriptedBitmap* liveBitmap(GpImage* image) {
  auto found = state().bitmaps.find(image);
  return found == state().bitmaps.end() ? nullptr : found->second.get();
}

// The script's images are keyed by ASCII path with '/' separators.
std::string pathKey(const WCHAR* filename) {
  // A path such as data\wood.png becomes data/wood.png. Characters from 0x80 up turn into '?', and
  // a null filename gives an empty key.
  std::string key;
  for (const WCHAR* c = filename; c && *c; ++c) {
    const char narrow = *c < 0x80 ? static_cast<char>(*c) : '?';
    key.push_back(narrow == '\\' ? '/' : narrow);
  }
  return key;
}

}  // namespace

extern "C" {

// A scripted status other than Ok wins over fail(), which by itself gives GenericError. No failing
// path writes the token. Running is a flag and not a count, so one shutdown undoes several
// start-ups.
GpStatus WINAPI GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input,
                               GdiplusStartupOutput*) {
  CallScope call("GdiplusStartup", "version %u", input ? input->GdiplusVersion : 0u);
  const GpStatus scripted = current().gdiplusStartupStatus;
  if (call.fails() || scripted != Ok) return scripted != Ok ? scripted : GenericError;
  if (!token || !input) return InvalidParameter;
  if (input->GdiplusVersion < 1 || input->GdiplusVersion > 3) return UnsupportedGdiplusVersion;
  state().gdiplusRunning = true;
  *token = kToken;
  return Ok;
}

// An unknown token is recorded but leaves GDI+ running. Bitmaps still alive are not disposed here;
// they stay in the state's map.
VOID WINAPI GdiplusShutdown(ULONG_PTR token) {
  CallScope call("GdiplusShutdown", "%s", token == kToken ? "token" : "unknown token");
  if (token == kToken) state().gdiplusRunning = false;
}

GpStatus WINAPI GdipCreateBitmapFromFile(const WCHAR* filename, GpBitmap** bitmap) {
  // Built before the argument checks so that the record shows the path even of a call that is
  // refused.
  const std::string key = pathKey(filename);
  CallScope call("GdipCreateBitmapFromFile", "%s", key.c_str());
  if (!bitmap || !filename) return InvalidParameter;
  *bitmap = nullptr;
  State& s = state();
  if (!s.gdiplusRunning) return GdiplusNotInitialized;
  if (call.fails()) return GenericError;
  auto image = s.script.bitmaps.find(key);
  // An exact path wins; anyBitmap answers for the remaining paths when it is set.
  const Bitmap* found = image != s.script.bitmaps.end() ? &image->second
                        : s.script.anyBitmap            ? &*s.script.anyBitmap
                                                        : nullptr;
  if (!found) {
    call.result("not found");
    return Win32Error;
  }
  // Checked before a handle is made, so after a failed open *bitmap stays null and there is
  // nothing to dispose.
  if (found->openStatus != Ok) {
    call.result("unreadable");
    return found->openStatus;
  }
  std::unique_ptr<ScriptedBitmap> decoded(new ScriptedBitmap());
  // A copy, so that GdipImageRotateFlip changes this bitmap and not the script's image: loading
  // the same path again gives the rows in their first order.
  decoded->image = *found;
  ScriptedBitmap* handle = decoded.get();
  // The map takes ownership, with the raw pointer as both key and handle; it had to be read before
  // the move empties decoded.
  s.bitmaps[handle] = std::move(decoded);
  *bitmap = handle;
  call.result("%dx%d", found->width, found->height);
  return Ok;
}

// Only the vertical flip and the no-op are provided. A locked bitmap is refused, since the caller
// holds a pointer into the rows that would move.
GpStatus WINAPI GdipImageRotateFlip(GpImage* image, RotateFlipType type) {
  CallScope call("GdipImageRotateFlip", "%d", static_cast<int>(type));
  ScriptedBitmap* bitmap = liveBitmap(image);
  if (call.fails() || !bitmap || bitmap->locked) return InvalidParameter;
  if (type == RotateNoneFlipY) {
    Bitmap& pixels = bitmap->image;
    const std::size_t stride = static_cast<std::size_t>(pixels.stride);
    // Swaps whole strides, padding included, from the outside in: with 4 rows 0 and 3, then 1 and
    // 2; with 5 rows the middle one stays.
    for (int top = 0, bottom = pixels.height - 1; top < bottom; ++top, --bottom)
      std::swap_ranges(pixels.pixels.begin() + top * stride,
                       pixels.pixels.begin() + (top + 1) * stride,
                       pixels.pixels.begin() + bottom * stride);
  } else if (type != RotateNoneFlipNone) {
    return NotImplemented;
  }
  return Ok;
}

GpStatus WINAPI GdipGetImageWidth(GpImage* image, UINT* width) {
  CallScope call("GdipGetImageWidth", "%s", "");
  const ScriptedBitmap* bitmap = liveBitmap(image);
  if (call.fails() || !bitmap || !width) return InvalidParameter;
  *width = static_cast<UINT>(bitmap->image.width);
  return Ok;
}

GpStatus WINAPI GdipGetImageHeight(GpImage* image, UINT* height) {
  CallScope call("GdipGetImageHeight", "%s", "");
  const ScriptedBitmap* bitmap = liveBitmap(image);
  if (call.fails() || !bitmap || !height) return InvalidParameter;
  *height = static_cast<UINT>(bitmap->image.height);
  return Ok;
}

// Nothing is copied: Scan0 points into the bitmap's own pixels, so what the caller writes there
// changes the image. A bitmap holds one lock at a time, and a null rect means the whole image.
GpStatus WINAPI GdipBitmapLockBits(GpBitmap* image, const GpRect* rect, UINT flags,
                                   PixelFormat format, BitmapData* lockedData) {
  CallScope call("GdipBitmapLockBits", "{%d, %d, %d, %d}, 0x%x, 0x%x", rect ? rect->X : 0,
                 rect ? rect->Y : 0, rect ? rect->Width : 0, rect ? rect->Height : 0, flags,
                 static_cast<unsigned>(format));
  ScriptedBitmap* bitmap = liveBitmap(image);
  if (call.fails()) return GenericError;
  if (!bitmap || !lockedData) return InvalidParameter;
  if (bitmap->locked) return WrongState;
  if (bitmap->image.lockStatus != Ok) return bitmap->image.lockStatus;
  const Bitmap& pixels = bitmap->image;
  const GpRect whole = {0, 0, pixels.width, pixels.height};
  const GpRect area = rect ? *rect : whole;
  if (area.X < 0 || area.Y < 0 || area.Width <= 0 || area.Height <= 0 ||
      area.X + area.Width > pixels.width || area.Y + area.Height > pixels.height)
    return InvalidParameter;
  // The only layout the script's images have.
  if (format != PixelFormat32bppARGB) return InvalidParameter;
  lockedData->Width = static_cast<UINT>(area.Width);
  lockedData->Height = static_cast<UINT>(area.Height);
  // The stride of the full image even when a smaller area is locked, so that stepping by it
  // reaches the same column of the next row.
  lockedData->Stride = pixels.stride;
  lockedData->PixelFormat = format;
  // With a stride of 16, an area at X 1, Y 2 starts at byte 2 * 16 + 4 * 1 = 36.
  lockedData->Scan0 = const_cast<unsigned char*>(pixels.pixels.data()) +
                      static_cast<std::size_t>(area.Y) * pixels.stride + 4 * area.X;
  lockedData->Reserved = 0;
  bitmap->locked = true;
  return Ok;
}

// Only releases the lock; there is nothing to write back because the caller worked on the pixels
// themselves.
GpStatus WINAPI GdipBitmapUnlockBits(GpBitmap* image, BitmapData*) {
  CallScope call("GdipBitmapUnlockBits", "%s", "");
  ScriptedBitmap* bitmap = liveBitmap(image);
  if (call.fails() || !bitmap || !bitmap->locked) return InvalidParameter;
  bitmap->locked = false;
  return Ok;
}

GpStatus WINAPI GdipDisposeImage(GpImage* image) {
  CallScope call("GdipDisposeImage", "%s", "");
  if (!liveBitmap(image)) return InvalidParameter;
  // Destroys the bitmap, locked or not, and the pixels Scan0 pointed to. The handle is unknown
  // from here on, so a second dispose gives InvalidParameter.
  state().bitmaps.erase(image);
  return Ok;
}

}  // extern "C"
