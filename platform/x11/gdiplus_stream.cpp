// Movable memory blocks (kernel32), a stream over one (ole32), and GDI+'s bitmap from a stream:
// the way the texture loader hands a file it has read and checked to the decoder.
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/win32.h"
#include "platform/x11/gdiplus_internal.h"

namespace {

// What an HGLOBAL points at. Nothing here moves a block, so a lock only counts.
struct GlobalBlock {
  void* bytes;
  SIZE_T size;
  unsigned locks;
};

GlobalBlock* blockOf(HGLOBAL memory) { return static_cast<GlobalBlock*>(memory); }

// A stream over a block's bytes; the decoder reads them all at once, so it keeps no position.
class GlobalStream final : public IStream {
 public:
  GlobalStream(HGLOBAL memory, bool deleteOnRelease)
      : m_memory(memory), m_deleteOnRelease(deleteOnRelease) {}

  ULONG WINAPI AddRef() override { return ++m_references; }
  ULONG WINAPI Release() override {
    const ULONG left = --m_references;
    if (left == 0) {
      if (m_deleteOnRelease) GlobalFree(m_memory);
      delete this;
    }
    return left;
  }

  const unsigned char* bytes() const {
    return static_cast<const unsigned char*>(blockOf(m_memory)->bytes);
  }
  std::size_t size() const { return blockOf(m_memory)->size; }

 private:
  ~GlobalStream() = default;

  HGLOBAL m_memory;
  bool m_deleteOnRelease;
  ULONG m_references = 1;
};

}  // namespace

HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes) {
  // The contents start undefined, as without GMEM_ZEROINIT; malloc(0) may give null.
  void* storage = std::malloc(bytes == 0 ? 1 : bytes);
  GlobalBlock* block = storage ? new (std::nothrow) GlobalBlock{storage, bytes, 0} : nullptr;
  if (!block) {
    std::free(storage);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  (void)flags;
  return block;
}

LPVOID WINAPI GlobalLock(HGLOBAL memory) {
  if (!memory) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  ++blockOf(memory)->locks;
  return blockOf(memory)->bytes;
}

BOOL WINAPI GlobalUnlock(HGLOBAL memory) {
  if (!memory || blockOf(memory)->locks == 0) {
    SetLastError(ERROR_SUCCESS);  // not locked: Win32's answer too
    return FALSE;
  }
  return --blockOf(memory)->locks != 0;
}

SIZE_T WINAPI GlobalSize(HGLOBAL memory) { return memory ? blockOf(memory)->size : 0; }

HGLOBAL WINAPI GlobalFree(HGLOBAL memory) {
  if (!memory) return nullptr;
  std::free(blockOf(memory)->bytes);
  delete blockOf(memory);
  return nullptr;
}

HRESULT WINAPI CreateStreamOnHGlobal(HGLOBAL memory, BOOL deleteOnRelease, LPSTREAM* stream) {
  if (!stream) return E_INVALIDARG;
  *stream = nullptr;
  // Win32 makes a new block for a null one; the loader always brings its own.
  if (!memory) return E_INVALIDARG;
  GlobalStream* created = new (std::nothrow) GlobalStream(memory, deleteOnRelease != FALSE);
  if (!created) return E_OUTOFMEMORY;
  *stream = created;
  return S_OK;
}

GpStatus WINAPI GdipCreateBitmapFromStream(IStream* stream, GpBitmap** bitmap) {
  if (!bitmap) return InvalidParameter;
  *bitmap = nullptr;
  // Every stream of this platform is a GlobalStream.
  const GlobalStream* global = dynamic_cast<const GlobalStream*>(stream);
  if (!global) return InvalidParameter;
  return x11::gdiplus::decodeBitmapFromMemory(global->bytes(), global->size(), bitmap);
}
