// GDI+ flat API: start-up, shutdown and the bitmap operations the texture loader uses.
#pragma once

#include "win32_types.h"

// Ok is zero, so anything else is a failure. The numbers are GDI+'s own, which is why they jump
// from 13 to 17: the font statuses between are left out.
typedef enum GpStatusValue {
  Ok = 0,
  GenericError = 1,
  InvalidParameter = 2,
  OutOfMemory = 3,
  ObjectBusy = 4,
  InsufficientBuffer = 5,
  NotImplemented = 6,
  Win32Error = 7,
  WrongState = 8,
  Aborted = 9,
  FileNotFound = 10,
  ValueOverflow = 11,
  AccessDenied = 12,
  UnknownImageFormat = 13,
  UnsupportedGdiplusVersion = 17,
  GdiplusNotInitialized = 18
} GpStatus;
typedef GpStatus Status;

struct GpImage {};
// The derivation lets a GpBitmap* go to the functions that take a GpImage*, GdipDisposeImage among
// them, without a cast.
struct GpBitmap : GpImage {};

typedef INT PixelFormat;
#define PixelFormat32bppARGB ((PixelFormat)0x0026200A)

typedef enum RotateFlipType { RotateNoneFlipNone = 0, RotateNoneFlipY = 6 } RotateFlipType;

typedef enum ImageLockMode {
  ImageLockModeRead = 1,
  ImageLockModeWrite = 2,
  ImageLockModeUserInputBuf = 4
} ImageLockMode;

typedef struct GpRect {
  INT X;
  INT Y;
  INT Width;
  INT Height;
} GpRect;
typedef GpRect Rect;

typedef struct BitmapData {
  UINT Width;
  UINT Height;
  // Bytes from one row to the next; GDI+ makes it negative for a bottom-up bitmap, so step rows by
  // it and not by Width times the pixel size.
  INT Stride;
  // Typed INT because the member's name hides the typedef PixelFormat inside the struct.
  INT PixelFormat;
  VOID* Scan0;
  UINT_PTR Reserved;
} BitmapData;

typedef void(WINAPI* DebugEventProc)(int level, CHAR* message);

typedef struct GdiplusStartupInput {
  UINT32 GdiplusVersion = 1;
  DebugEventProc DebugEventCallback = nullptr;
  BOOL SuppressBackgroundThread = FALSE;
  BOOL SuppressExternalCodecs = FALSE;
} GdiplusStartupInput;

typedef struct GdiplusStartupOutput GdiplusStartupOutput;

extern "C" {

// Must succeed before any Gdip call; the token it stores is what GdiplusShutdown takes.
GpStatus WINAPI GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input,
                               GdiplusStartupOutput* output);
VOID WINAPI GdiplusShutdown(ULONG_PTR token);

GpStatus WINAPI GdipCreateBitmapFromFile(const WCHAR* filename, GpBitmap** bitmap);
GpStatus WINAPI GdipImageRotateFlip(GpImage* image, RotateFlipType type);
GpStatus WINAPI GdipGetImageWidth(GpImage* image, UINT* width);
GpStatus WINAPI GdipGetImageHeight(GpImage* image, UINT* height);
// Scan0 is valid only until the matching GdipBitmapUnlockBits, which takes the same BitmapData.
GpStatus WINAPI GdipBitmapLockBits(GpBitmap* bitmap, const GpRect* rect, UINT flags,
                                   PixelFormat format, BitmapData* lockedData);
GpStatus WINAPI GdipBitmapUnlockBits(GpBitmap* bitmap, BitmapData* lockedData);
GpStatus WINAPI GdipDisposeImage(GpImage* image);

}  // extern "C"
