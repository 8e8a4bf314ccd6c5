// Demo::render with a real context: the GL state it leaves, the transforms it hands over and
// the picture it draws (into an off-screen target, so the window need not be visible).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "gl/GLFunctions.h"
#include "math/Matrix4.h"
#include "resources/Texture2D.h"
#include "tests/demo/DemoHost.h"
#include "tests/support/GLTestContext.h"
#include "tests/support/GdiplusSession.h"

namespace {

// Renders the initialised demo into a small off-screen target and checks three things: the GL
// state left behind, the matrices uploaded to the program, and the drawn pixels. The picture tests
// do not compare against a stored image; they find the cube by its difference from the clear
// colour, measure its extent along the middle row and column, and sample colours relative to that
// extent. The demo's window size is set by hand to match the target, and must be set before
// render, which derives the viewport and aspect from it.
constexpr int kWidth = 320;
constexpr int kHeight = 240;

// Channels are ints rather than bytes, so differences and sums cannot wrap around.
struct Rgba {
  int r, g, b, a;
};

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(m_context.error(), "");
    ASSERT_TRUE(m_target.complete());
    m_demo.init(0, nullptr);
    // Set after init so that the viewport covers the target exactly.
    m_demo.m_windowWidth = kWidth;
    m_demo.m_windowHeight = kHeight;
  }
  // Also runs when an assertion in SetUp failed before init; shutdown accepts that.
  void TearDown() override { m_demo.shutdown(); }

  Rgba pixel(int x, int y) const {
    unsigned char rgba[4];
    m_target.readPixel(x, y, rgba);
    return Rgba{rgba[0], rgba[1], rgba[2], rgba[3]};
  }
  // Anything but the clear colour (0.3, 0.5, 0.9) is the cube.
  bool isCube(int x, int y) const {
    const Rgba p = pixel(x, y);
    // The clear colour times 255 rounds to 77, 128 and 230. The three differences are added up,
    // and a total of up to 24 still counts as background, which absorbs rounding.
    return std::abs(p.r - 77) + std::abs(p.g - 128) + std::abs(p.b - 230) > 24;
  }

  struct Extent {
    // Stays -1 when no cube pixel is found, so tests assert that it is not negative before using
    // the range. Both ends are inclusive, and gaps between them are not noticed.
    int first = -1;
    int last = -1;
  };
  Extent rowExtent(int y) const {
    Extent e;
    for (int x = 0; x < kWidth; ++x) {
      if (isCube(x, y)) {
        if (e.first < 0) e.first = x;
        e.last = x;
      }
    }
    return e;
  }
  Extent columnExtent(int x) const {
    Extent e;
    for (int y = 0; y < kHeight; ++y) {
      if (isCube(x, y)) {
        if (e.first < 0) e.first = y;
        e.last = y;
      }
    }
    return e;
  }

  GdiplusSession m_gdiplus;
  GLTestContext m_context;
  // Needs the context declared above it, and is destroyed before that context.
  OffscreenTarget m_target{kWidth, kHeight};
  DemoHost m_demo;
};

TEST_F(RenderTest, LeavesDepthAndCullingOnAndNothingBound) {
  m_demo.render();

  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], kWidth);
  EXPECT_EQ(viewport[3], kHeight);
  // A leftover binding would leak into whatever is drawn next, so each of these must read 0.
  for (const GLenum binding : {GLenum(GL_CURRENT_PROGRAM), GLenum(GL_VERTEX_ARRAY_BINDING),
                               GLenum(GL_TEXTURE_BINDING_2D)}) {
    GLint name = -1;
    glGetIntegerv(binding, &name);
    EXPECT_EQ(name, 0) << std::hex << binding;
  }
  GLint unit = 0;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
  EXPECT_EQ(unit, GL_TEXTURE0);
}

TEST_F(RenderTest, HandsTheProgramTheTransformsItBuilt) {
  // A turned cube gives a model matrix other than the identity, so a matrix that was never
  // uploaded is noticed.
  m_demo.m_angle = 30.0f;
  m_demo.render();

  // The aspect is a real division: 320 / 240, not 1.
  Matrix4 projection;
  perspective(projection, 90.0f, 4.0f / 3.0f, 1.0f, 20.0f);
  // Compared bit for bit, which works because the same function gets the same arguments.
  EXPECT_EQ(std::memcmp(m_demo.m_projectionMatrix.m, projection.m, sizeof(projection.m)), 0);

  const auto getUniformfv = getProcAddress<testgl::GetUniformfv>("glGetUniformfv");
  struct Case {
    const char* name;
    const float* value;
    // The normal matrix is 3 x 3, so only 9 of the 16 floats read back are meaningful.
    int count;
  };
  for (const Case& c : {Case{"ProjectionMatrix", m_demo.m_projectionMatrix.m, 16},
                        Case{"ViewMatrix", m_demo.m_viewMatrix.m, 16},
                        Case{"ModelMatrix", m_demo.m_modelMatrix.m, 16},
                        Case{"NormalMatrix", m_demo.m_normalMatrix.m, 9}}) {
    float uploaded[16] = {};
    getUniformfv(m_demo.m_program, glGetUniformLocation(m_demo.m_program, c.name), uploaded);
    for (int i = 0; i < c.count; ++i)
      EXPECT_EQ(uploaded[i], c.value[i]) << c.name << "[" << i << "]";
  }
}

TEST_F(RenderTest, AtAngleZeroOneSquareFaceSitsInTheMiddle) {
  m_demo.render();

  EXPECT_FALSE(isCube(0, 0));
  EXPECT_FALSE(isCube(kWidth - 1, kHeight - 1));
  const Extent across = rowExtent(kHeight / 2);
  const Extent down = columnExtent(kWidth / 2);
  ASSERT_GE(across.first, 0);
  ASSERT_GE(down.first, 0);
  // In a centred range the first and last columns add up to 319, as with 100 and 219. One pixel of
  // slack allows for rounding at the edges.
  EXPECT_LE(std::abs(across.first + across.last - (kWidth - 1)), 1) << "centred horizontally";
  EXPECT_LE(std::abs(down.first + down.last - (kHeight - 1)), 1) << "centred vertically";
  EXPECT_LE(std::abs((across.last - across.first) - (down.last - down.first)), 1) << "square";
}

TEST_F(RenderTest, AtFortyFiveDegreesTwoFacesStandSymmetrically) {
  m_demo.m_angle = 45.0f;
  m_demo.render();

  const Extent across = rowExtent(kHeight / 2);
  ASSERT_GE(across.first, 0);
  EXPECT_LE(std::abs(across.first + across.last - (kWidth - 1)), 1);
  // Both faces are lit alike: 45 degrees to the light each.
  const int quarter = (across.last - across.first) / 4;
  const Rgba left = pixel(kWidth / 2 - quarter, kHeight / 2);
  const Rgba right = pixel(kWidth / 2 + quarter, kHeight / 2);
  EXPECT_TRUE(isCube(kWidth / 2 - quarter, kHeight / 2));
  EXPECT_TRUE(isCube(kWidth / 2 + quarter, kHeight / 2));
  // The tolerance covers the sum of three channels, about 30 for each.
  EXPECT_NEAR(left.r + left.g + left.b, right.r + right.g + right.b, 90);
}

TEST_F(RenderTest, TheImageStandsUprightAndUnmirroredOnTheFrontFace) {
  // A 3 x 2 picture: top row red, green, blue; bottom row white, dark, black.
  Texture2D* marker = m_demo.loadTexture("TestData/resources/rows_3x2.png");
  ASSERT_NE(marker, nullptr);
  m_demo.m_texture = marker;
  m_demo.render();

  const Extent across = rowExtent(kHeight / 2);
  const Extent down = columnExtent(kWidth / 2);
  ASSERT_GE(across.first, 0);
  ASSERT_GE(down.first, 0);
  // Turns a position on the face, from 0 to 1, into a pixel. With columns 100 to 219, s = 1/6
  // gives 100 + (int)(19.8 + 0.5) = 120. Rows count upwards from the bottom, so t = 0.75 is in the
  // upper half.
  const auto at = [&](float s, float t) {
    return pixel(across.first + static_cast<int>(s * (across.last - across.first) + 0.5f),
                 down.first + static_cast<int>(t * (down.last - down.first) + 0.5f));
  };
  // The samples hit texel centres: with three columns these lie at 1/6, 1/2 and 5/6, and with two
  // rows at 1/4 and 3/4.
  const Rgba topLeft = at(1.0f / 6, 0.75f);
  const Rgba topRight = at(5.0f / 6, 0.75f);
  const Rgba bottomLeft = at(1.0f / 6, 0.25f);
  const Rgba bottomRight = at(5.0f / 6, 0.25f);
  // Lighting changes the texture's colours, so the checks ask for a dominant channel or a
  // brightness limit instead of exact values.
  EXPECT_GT(topLeft.r, topLeft.g + 60) << "red at the top left";
  EXPECT_GT(topLeft.r, topLeft.b + 60);
  EXPECT_GT(topRight.b, topRight.r + 60) << "blue at the top right";
  EXPECT_GT(topRight.b, topRight.g + 60);
  EXPECT_GT(bottomLeft.r + bottomLeft.g + bottomLeft.b, 3 * 200) << "white at the bottom left";
  EXPECT_LT(bottomRight.r + bottomRight.g + bottomRight.b, 3 * 160) << "black at the bottom right";
}

TEST_F(RenderTest, ZeroHeightDrawsNothingAndFailsNothing) {
  // The height is the divisor of the aspect ratio, so zero is the critical value. render must
  // still return and leave no program in use.
  m_demo.m_windowHeight = 0;
  m_demo.render();
  // Filled with -1 so that the expected 0 can only come from the driver.
  GLint viewport[4] = {-1, -1, -1, -1};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[3], 0);
  GLint program = -1;
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  EXPECT_EQ(program, 0);
}

}  // namespace
