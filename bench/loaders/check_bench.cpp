// How long the texture loader takes, stage by stage, over files of about 100 MB whose bulk is
// what once made its structure check or the decoder slow: empty JPEG segments, fill bytes, coded
// data, empty PNG chunks, run-length BMP rows. Each file is written to the directory given (under
// build/), then read through the platform (OpenedFile), checked, stripped of unneeded chunks and
// decoded from a memory stream, as GL3Application::loadTexture does before it uploads.
//
//   bench_loaders_check [DIR] [--rounds N]
//
// Prints one line per file: its size, the verdict, and the best time of each stage in ms.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/gdiplus.h"
#include "resources/ImageFileCheck.h"
#include "resources/OpenedFile.h"

namespace {

using Bytes = std::vector<unsigned char>;
constexpr std::size_t kTarget = 100u << 20;
constexpr std::uint32_t kTextureLimit = 16384;

Bytes readAll(const char* path) {
  std::ifstream file(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void append(Bytes& b, std::initializer_list<unsigned char> bytes) {
  b.insert(b.end(), bytes.begin(), bytes.end());
}

// The floor tile with the bulk inserted right after its start-of-image marker.
Bytes tileWithHeaderBulk(const Bytes& tile, const std::function<void(Bytes&)>& bulk) {
  Bytes b(tile.begin(), tile.begin() + 2);
  bulk(b);
  b.insert(b.end(), tile.begin() + 2, tile.end());
  return b;
}

// The floor tile with the bulk inserted just before its end-of-image marker, inside its scans.
Bytes tileWithScanBulk(const Bytes& tile, const std::function<void(Bytes&)>& bulk) {
  Bytes b(tile.begin(), tile.end() - 2);
  bulk(b);
  append(b, {0xFF, 0xD9});
  return b;
}

// The 3 x 2 PNG with the bulk inserted after its header chunk.
Bytes pngWithBulk(const Bytes& png, const std::function<void(Bytes&)>& bulk) {
  Bytes b(png.begin(), png.begin() + 33);
  bulk(b);
  b.insert(b.end(), png.begin() + 33, png.end());
  return b;
}

// An 8-bit run-length BMP, every row one-pixel runs then an end of line, 100 MB in all.
Bytes rleRows() {
  const std::uint32_t width = 3000, height = kTextureLimit;
  Bytes b(54 + 8, 0);
  auto put32 = [&b](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(10, 54 + 8);
  put32(14, 40);
  put32(18, width);
  put32(22, height);
  b[26] = 1;
  b[28] = 8;
  put32(30, 1);  // BI_RLE8
  put32(46, 2);  // two colours
  b[58] = 0xFF;  // the second is white
  b[59] = 0xFF;
  b[60] = 0xFF;
  b.reserve(b.size() + std::size_t{height} * (2 * width + 2) + 2);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) append(b, {1, static_cast<unsigned char>(x & 1)});
    append(b, {0, 0});
  }
  append(b, {0, 1});
  put32(2, static_cast<std::uint32_t>(b.size()));
  return b;
}

struct Case {
  const char* name;
  Bytes bytes;
};

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir = "build/bench-loaders";
  int rounds = 3;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
      rounds = std::max(1, std::atoi(argv[++i]));
    else
      dir = argv[i];
  }
  const Bytes tile = readAll("Content/Textures/classic_floor_tile_diffuse.jpg");
  const Bytes png = readAll("TestData/resources/rows_3x2.png");
  if (tile.size() < 4 || png.size() < 45) {
    std::fprintf(stderr, "run from the build's bin/ directory (Content/, TestData/)\n");
    return 2;
  }

  std::vector<Case> cases;
  cases.push_back({"JPEG: 25 M empty COM segments", tileWithHeaderBulk(tile, [](Bytes& b) {
                     for (std::size_t i = 0; i < kTarget / 4; ++i) append(b, {0xFF, 0xFE, 0, 2});
                   })});
  cases.push_back({"JPEG: 100 MB of fill bytes", tileWithHeaderBulk(tile, [](Bytes& b) {
                     b.insert(b.end(), kTarget, 0xFF);
                     append(b, {0xFF, 0xFE, 0, 2});
                   })});
  cases.push_back({"JPEG: 100 MB of coded zeros",
                   tileWithScanBulk(tile, [](Bytes& b) { b.insert(b.end(), kTarget, 0x00); })});
  cases.push_back({"JPEG: 50 M stuffed FF 00", tileWithScanBulk(tile, [](Bytes& b) {
                     for (std::size_t i = 0; i < kTarget / 2; ++i) append(b, {0xFF, 0x00});
                   })});
  cases.push_back({"PNG: 8.7 M empty chunks", pngWithBulk(png, [](Bytes& b) {
                     for (std::size_t i = 0; i < kTarget / 12; ++i)
                       append(b, {0, 0, 0, 0, 'p', 'r', 'V', 't', 0, 0, 0, 0});
                   })});
  cases.push_back({"BMP: RLE8 3000x16384, 1-pixel runs", rleRows()});

  ULONG_PTR token = 0;
  GdiplusStartupInput input;
  if (GdiplusStartup(&token, &input, nullptr) != Ok) {
    std::fprintf(stderr, "GdiplusStartup failed\n");
    return 1;
  }
  std::string mkdir = "mkdir -p '" + dir + "'";
  if (std::system(mkdir.c_str()) != 0) return 1;

  std::printf("%-38s %9s %-8s %8s %8s %8s %8s  %s\n", "file", "MB", "verdict", "read", "check",
              "strip", "decode", "decoded");
  for (Case& c : cases) {
    const std::string path = dir + "/" + std::to_string(&c - cases.data()) + ".img";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(c.bytes.data()),
               static_cast<std::streamsize>(c.bytes.size()));
    const std::size_t size = c.bytes.size();
    Bytes().swap(c.bytes);
    double best[4] = {1e30, 1e30, 1e30, 1e30};
    bool sound = false;
    UINT width = 0, height = 0;
    for (int round = 0; round < rounds; ++round) {
      Clock::time_point start = Clock::now();
      OpenedFile file(path.c_str());
      HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(file.size()));
      unsigned char* bytes = static_cast<unsigned char*>(GlobalLock(memory));
      const std::size_t got = file.read(bytes, static_cast<std::size_t>(file.size()));
      best[0] = std::min(best[0], msSince(start));

      start = Clock::now();
      sound = imageMayHoldItsPicture(bytes, got, kTextureLimit);
      best[1] = std::min(best[1], msSince(start));

      start = Clock::now();
      const std::size_t kept = withoutUnneededChunks(bytes, got);
      std::memset(bytes + kept, 0, got - kept);
      best[2] = std::min(best[2], msSince(start));
      GlobalUnlock(memory);

      start = Clock::now();
      IStream* stream = nullptr;
      CreateStreamOnHGlobal(memory, TRUE, &stream);
      GpBitmap* bitmap = nullptr;
      GdipCreateBitmapFromStream(stream, &bitmap);
      if (bitmap) {
        GdipGetImageWidth(bitmap, &width);
        GdipGetImageHeight(bitmap, &height);
        GdipDisposeImage(bitmap);
      }
      stream->Release();
      best[3] = std::min(best[3], msSince(start));
    }
    std::remove(path.c_str());
    std::printf("%-38s %9.1f %-8s %8.1f %8.1f %8.1f %8.1f  %ux%u\n", c.name, size / 1e6,
                sound ? "sound" : "refused", best[0], best[1], best[2], best[3], width, height);
    std::fflush(stdout);
  }
  GdiplusShutdown(token);
  return 0;
}
