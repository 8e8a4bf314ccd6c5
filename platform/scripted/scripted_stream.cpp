// Movable memory blocks (kernel32) and a stream over one (ole32): real memory, recorded, and
// listed by held() until freed and released.
#include <cstdlib>
#include <new>

#include "platform/scripted/scripted_internal.h"

using namespace script;
using namespace script::detail;

namespace {

// Hands out heap memory under handles that are really the addresses of GlobalBlock records, and
// offers a stream object that can own one such block. GlobalAlloc enters each record in
// state().memoryBlocks, the other calls accept a handle only while it is in that set, and
// GlobalFree takes it out again. A stream created with deleteOnRelease frees its block through
// that same GlobalFree on its last Release, so the caller then leaves the block to the stream.
struct GlobalBlock {
  void* bytes;
  SIZE_T size;
  unsigned locks;
};

// The lookup comes before the cast is used, so a stale or foreign handle gives null and is not
// dereferenced.
GlobalBlock* liveBlock(HGLOBAL memory) {
  return state().memoryBlocks.count(memory) ? static_cast<GlobalBlock*>(memory) : nullptr;
}

class GlobalStream final : public IStream {
 public:
  GlobalStream(HGLOBAL memory, bool deleteOnRelease)
      : m_memory(memory), m_deleteOnRelease(deleteOnRelease) {
    ++state().liveStreams;
  }
  ULONG WINAPI AddRef() override {
    CallScope call("IStream::AddRef", "%s", "");
    return ++m_references;
  }
  ULONG WINAPI Release() override {
    CallScope call("IStream::Release", "%s", "");
    const ULONG left = --m_references;
    if (left == 0) {
      --state().liveStreams;
      // Must come before delete this, because m_memory is a member. GlobalFree opens its own
      // CallScope inside that of Release.
      if (m_deleteOnRelease) GlobalFree(m_memory);
      delete this;
    }
    return left;
  }

 private:
  ~GlobalStream() = default;
  HGLOBAL m_memory;
  bool m_deleteOnRelease;
  ULONG m_references = 1;
};

}  // namespace

extern "C" {

HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes) {
  CallScope call("GlobalAlloc", "0x%x, %zu", flags, static_cast<std::size_t>(bytes));
  if (call.fails()) {
    state().lastError = ERROR_NOT_ENOUGH_MEMORY;
    return nullptr;
  }
  // malloc(0) may return null, which would look like exhausted memory, so one byte is reserved
  // while size still says 0.
  void* storage = std::malloc(bytes == 0 ? 1 : bytes);
  GlobalBlock* block = storage ? new (std::nothrow) GlobalBlock{storage, bytes, 0} : nullptr;
  if (!block) {
    std::free(storage);
    state().lastError = ERROR_NOT_ENOUGH_MEMORY;
    return nullptr;
  }
  state().memoryBlocks.insert(block);
  return block;
}

LPVOID WINAPI GlobalLock(HGLOBAL memory) {
  CallScope call("GlobalLock", "%s", "");
  GlobalBlock* block = liveBlock(memory);
  if (call.fails() || !block) return nullptr;
  ++block->locks;
  return block->bytes;
}

BOOL WINAPI GlobalUnlock(HGLOBAL memory) {
  CallScope call("GlobalUnlock", "%s", "");
  GlobalBlock* block = liveBlock(memory);
  if (!block || block->locks == 0) return FALSE;
  // FALSE also means the last lock is gone: after two locks the first unlock returns TRUE and the
  // second FALSE.
  return --block->locks != 0;
}

SIZE_T WINAPI GlobalSize(HGLOBAL memory) {
  const GlobalBlock* block = liveBlock(memory);
  return block ? block->size : 0;
}

HGLOBAL WINAPI GlobalFree(HGLOBAL memory) {
  CallScope call("GlobalFree", "%s", "");
  GlobalBlock* block = liveBlock(memory);
  if (!block) return memory;  // Win32's failure: the handle back
  state().memoryBlocks.erase(memory);
  std::free(block->bytes);
  delete block;
  return nullptr;
}

HRESULT WINAPI CreateStreamOnHGlobal(HGLOBAL memory, BOOL deleteOnRelease, LPSTREAM* stream) {
  CallScope call("CreateStreamOnHGlobal", "%s", deleteOnRelease ? "delete on release" : "keep");
  if (!stream) return E_INVALIDARG;
  *stream = nullptr;
  if (call.fails()) return E_OUTOFMEMORY;
  if (!liveBlock(memory)) return E_INVALIDARG;
  *stream = new GlobalStream(memory, deleteOnRelease != FALSE);
  return S_OK;
}

}  // extern "C"
