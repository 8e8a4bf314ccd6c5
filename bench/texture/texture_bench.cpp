// GL3Application::loadTexture against the bare path (decode, upload, mipmaps) on the same
// context: the framework's own, made by run() on the native platform. The whole measurement runs
// in init; the frame loop then ends at once.
//
//   bench_texture <directory for the pictures> [rounds] [sizes...]
//
// Prints one line per size and round: "texture <size> <round> <bare seconds> <load seconds>".
// The two paths take turns going first; a round before the counted ones warms the file cache.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/GL3Application.h"
#include "bench/texture/bare_texture.h"
#include "resources/Texture2D.h"

namespace {

class TextureBench : public GL3Application {
 public:
  TextureBench(std::string directory, int rounds, std::vector<int> sizes)
      : m_directory(std::move(directory)), m_rounds(rounds), m_sizes(std::move(sizes)) {}

  bool failed() const { return m_failed; }

 protected:
  void init(int, char**) override {
    for (const int size : m_sizes) {
      const std::string path = m_directory + "/bench_" + std::to_string(size) + ".jpg";
      if (!writeTestJpeg(path, size)) return fail("cannot write " + path);
      for (int round = -1; round < m_rounds; ++round) {
        double bare = 0.0;
        double load = 0.0;
        if (round % 2 == 0) {
          bare = bareTextureLoad(path);
          load = frameworkLoad(path);
        } else {
          load = frameworkLoad(path);
          bare = bareTextureLoad(path);
        }
        if (bare < 0.0 || load < 0.0) return fail("cannot load " + path);
        if (round >= 0) std::printf("texture %d %d %.6f %.6f\n", size, round, bare, load);
      }
      std::fflush(stdout);
      std::remove(path.c_str());
    }
    PostQuitMessage(0);
  }

 private:
  double frameworkLoad(const std::string& path) {
    const double start = nowSeconds();
    const Texture2D* texture = loadTexture(path.c_str());
    finishGL();
    const double seconds = nowSeconds() - start;
    if (texture == nullptr) return -1.0;
    // What context teardown would do, and the records go with it: each round starts empty.
    for (const auto& t : m_textures) glDeleteTextures(1, &t->textureName);
    m_textures.clear();
    return seconds;
  }

  void fail(const std::string& message) {
    std::fprintf(stderr, "bench_texture: %s\n", message.c_str());
    m_failed = true;
    PostQuitMessage(1);
  }

  std::string m_directory;
  int m_rounds;
  std::vector<int> m_sizes;
  bool m_failed = false;
};

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  if (__argc < 2) {
    std::fprintf(stderr, "usage: bench_texture <directory> [rounds] [sizes...]\n");
    return 2;
  }
  const int rounds = __argc > 2 ? std::atoi(__argv[2]) : 7;
  std::vector<int> sizes;
  for (int i = 3; i < __argc; ++i) sizes.push_back(std::atoi(__argv[i]));
  if (sizes.empty()) sizes = {512, 2048, 4096};
  TextureBench bench(__argv[1], rounds, sizes);
  const int code = bench.run();
  return bench.failed() ? 1 : code;
}
