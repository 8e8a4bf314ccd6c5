// wglChoosePixelFormatARB of the X11 platform: WGL's matching rules over the GLX frame-buffer
// configurations, checked against the attributes the formats report one by one.
#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "gl/MultisampleAttributes.h"
#include "tests/wgl/WglTest.h"
// After the shared header: it includes the Win32 declarations first, as the platform needs.
#include "platform/x11/wgl_internal.h"

namespace {

using namespace wgltest;

// The framework's list for ordinary multisampling, in a form the tests can change.
std::vector<int> multisampleList(int samples) {
  const std::array<int, 20> list = multisampleAttributes(samples);
  return std::vector<int>(list.begin(), list.end());
}

class ChooseTest : public LegacyContextTest {
 protected:
  void SetUp() override {
    LegacyContextTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    m_choose = getProcAddress<ChoosePixelFormatARB>("wglChoosePixelFormatARB");
    m_attribute = getProcAddress<GetPixelFormatAttribivARB>("wglGetPixelFormatAttribivARB");
    ASSERT_NE(m_choose, nullptr);
    ASSERT_NE(m_attribute, nullptr);
    m_count = attribute(1, WGL_NUMBER_PIXEL_FORMATS_ARB);
    ASSERT_GT(m_count, 0);
  }

  int attribute(int format, int name) const {
    int value = -1;
    EXPECT_TRUE(m_attribute(m_window.dc, format, 0, 1, &name, &value)) << format << " " << name;
    return value;
  }

  // Every format, in order, as wglChoosePixelFormatARB returns them for `list`.
  std::vector<int> choose(const std::vector<int>& list) const {
    std::vector<int> formats(static_cast<std::size_t>(m_count) + 1, 0);
    UINT count = 0;
    EXPECT_TRUE(m_choose(m_window.dc, list.data(), nullptr, static_cast<UINT>(formats.size()),
                         formats.data(), &count));
    formats.resize(count);
    return formats;
  }

  // Whether `format` meets `list` by WGL's rules, judged from its reported attributes: sizes and
  // sample counts are minimums, everything else exact.
  bool meets(int format, const std::vector<int>& list) const {
    for (std::size_t i = 0; list[i] != 0; i += 2) {
      const int value = attribute(format, list[i]);
      const bool minimum = list[i] == WGL_COLOR_BITS_ARB || list[i] == WGL_ALPHA_BITS_ARB ||
                           list[i] == WGL_DEPTH_BITS_ARB || list[i] == WGL_STENCIL_BITS_ARB ||
                           list[i] == WGL_SAMPLE_BUFFERS_ARB || list[i] == WGL_SAMPLES_ARB;
      if (minimum ? value < list[i + 1] : value != list[i + 1]) return false;
    }
    return true;
  }

  ChoosePixelFormatARB m_choose = nullptr;
  GetPixelFormatAttribivARB m_attribute = nullptr;
  int m_count = 0;
};

// Exactly the formats that meet the list, each once.
TEST_F(ChooseTest, ReturnsEveryMatchingFormatAndNoOther) {
  for (int samples : {16, 8, 4, 2, 1, 0}) {
    SCOPED_TRACE(testing::Message() << samples << " samples");
    std::vector<int> list = multisampleList(samples);
    if (samples == 0) list[15] = 0;  // no sample buffers either
    const std::vector<int> chosen = choose(list);
    std::vector<bool> seen(static_cast<std::size_t>(m_count) + 1, false);
    for (int format : chosen) {
      ASSERT_TRUE(format >= 1 && format <= m_count) << format;
      EXPECT_FALSE(seen[format]) << format << " twice";
      seen[format] = true;
      EXPECT_TRUE(meets(format, list)) << format;
    }
    for (int format = 1; format <= m_count; ++format) {
      if (!seen[format]) {
        EXPECT_FALSE(meets(format, list)) << format << " left out";
      }
    }
  }
}

// The first answer is the one a program takes: the smallest sample count that meets the request,
// and no bits beyond the minimums when a format without them exists.
TEST_F(ChooseTest, TheClosestFormatComesFirst) {
  for (int samples : {0, 1, 2, 4}) {
    SCOPED_TRACE(testing::Message() << samples << " samples");
    std::vector<int> list = multisampleList(samples);
    if (samples == 0) {
      list.resize(14);  // without the sample attributes
      list.insert(list.end(), {0, 0});
    }
    const std::vector<int> chosen = choose(list);
    if (chosen.empty()) continue;
    const auto excess = [&](int format) {
      return attribute(format, WGL_COLOR_BITS_ARB) + attribute(format, WGL_ALPHA_BITS_ARB) +
             attribute(format, WGL_DEPTH_BITS_ARB) + attribute(format, WGL_STENCIL_BITS_ARB);
    };
    const int firstSamples = attribute(chosen.front(), WGL_SAMPLES_ARB);
    for (int format : chosen) {
      const int formatSamples = attribute(format, WGL_SAMPLES_ARB);
      EXPECT_LE(firstSamples, formatSamples) << format;
      if (formatSamples == firstSamples) {
        EXPECT_LE(excess(chosen.front()), excess(format)) << format;
      }
    }
  }
}

// What the framework's search for the best multisampling meets on Mesa's llvmpipe, which has
// frame-buffer configurations of 0 and 4 samples only: as under Wine, 16 and 8 find nothing, and
// 4, 2 and 1 find a 4-sample format.
TEST_F(ChooseTest, OnLlvmpipeFourSamplesAnswerEveryRequestUpToFour) {
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  if (renderer == nullptr || std::strstr(renderer, "llvmpipe") == nullptr)
    GTEST_SKIP() << "renderer " << (renderer ? renderer : "?");
  for (int samples : {16, 8}) {
    int format = -1;
    UINT count = 99;
    EXPECT_TRUE(
        m_choose(m_window.dc, multisampleList(samples).data(), nullptr, 1, &format, &count));
    EXPECT_EQ(count, 0u) << samples;
    EXPECT_EQ(format, -1) << "nothing is written when nothing matches";
  }
  for (int samples : {4, 2, 1}) {
    int format = 0;
    UINT count = 0;
    ASSERT_TRUE(
        m_choose(m_window.dc, multisampleList(samples).data(), nullptr, 1, &format, &count));
    ASSERT_GE(count, 1u) << samples;
    int glxSamples = 0;
    glXGetFBConfigAttrib(x11::display(), x11::wgl::findPixelFormat(format)->config, GLX_SAMPLES,
                         &glxSamples);
    EXPECT_EQ(glxSamples, 4) << samples;
  }
}

TEST_F(ChooseTest, CoverageSamplingMatchesNothing) {
  const std::array<int, 10> csaa8x = coverageSamplingAttributes(4, 8);
  int format = 0;
  UINT count = 99;
  EXPECT_TRUE(m_choose(m_window.dc, csaa8x.data(), nullptr, 1, &format, &count));
  EXPECT_EQ(count, 0u);
}

TEST_F(ChooseTest, WritesNoMoreFormatsThanAskedForAndCountsThemAll) {
  const std::vector<int> all = choose({0, 0});
  ASSERT_EQ(static_cast<int>(all.size()), m_count);
  int formats[3] = {0, 0, -7};
  UINT count = 0;
  ASSERT_TRUE(m_choose(m_window.dc, nullptr, nullptr, 2, formats, &count));
  EXPECT_EQ(count, static_cast<UINT>(m_count));
  EXPECT_EQ(formats[0], all[0]);
  EXPECT_EQ(formats[1], all[1]);
  EXPECT_EQ(formats[2], -7);
}

TEST_F(ChooseTest, FloatAttributesCountLikeIntegerOnes) {
  const std::vector<int> integers = {WGL_DOUBLE_BUFFER_ARB, 1, WGL_DEPTH_BITS_ARB, 24, 0, 0};
  const FLOAT floats[] = {static_cast<FLOAT>(WGL_DEPTH_BITS_ARB), 24.0f, 0, 0};
  const int doubleBuffered[] = {WGL_DOUBLE_BUFFER_ARB, 1, 0, 0};
  std::vector<int> formats(static_cast<std::size_t>(m_count), 0);
  UINT count = 0;
  ASSERT_TRUE(m_choose(m_window.dc, doubleBuffered, floats, static_cast<UINT>(formats.size()),
                       formats.data(), &count));
  formats.resize(count);
  EXPECT_EQ(formats, choose(integers));
}

TEST_F(ChooseTest, RefusesMissingOutputs) {
  const std::vector<int> list = multisampleList(4);
  int format = 0;
  UINT count = 0;
  EXPECT_FALSE(m_choose(m_window.dc, list.data(), nullptr, 1, &format, nullptr));
  EXPECT_FALSE(m_choose(m_window.dc, list.data(), nullptr, 1, nullptr, &count));
  EXPECT_FALSE(m_choose(nullptr, list.data(), nullptr, 1, &format, &count));
}

// The formats' attributes are read as the choices need them: what was read before, and in which
// order the list names them, changes no answer.
TEST_F(ChooseTest, AnswersDoNotDependOnWhatWasReadBefore) {
  PIXELFORMATDESCRIPTOR dummy = {};
  dummy.nSize = sizeof(dummy);
  dummy.nVersion = 1;
  dummy.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
  dummy.iPixelType = PFD_TYPE_RGBA;
  dummy.cColorBits = 24;
  dummy.cDepthBits = 16;
  PIXELFORMATDESCRIPTOR window = dummy;
  window.dwFlags |= PFD_DOUBLEBUFFER;
  std::vector<std::vector<int>> lists;
  for (int samples : {16, 4, 2}) lists.push_back(multisampleList(samples));
  // The samples before the sample buffers, both read by one field.
  lists.push_back({WGL_SAMPLES_ARB, 4, WGL_SAMPLE_BUFFERS_ARB, 1, WGL_STENCIL_BITS_ARB, 8, 0, 0});
  lists.push_back({x11::wgl::WGL_ALPHA_SHIFT_ARB, 24, x11::wgl::WGL_ACCUM_BITS_ARB, 0,
                   x11::wgl::WGL_SWAP_METHOD_ARB, x11::wgl::WGL_SWAP_UNDEFINED_ARB, 0, 0});

  // Each question's answer, from formats read as far as everything before it read them.
  std::vector<std::function<std::vector<int>()>> questions;
  for (const PIXELFORMATDESCRIPTOR& pfd : {dummy, window})
    questions.push_back(
        [&, pfd] { return std::vector<int>{ChoosePixelFormat(m_window.dc, &pfd)}; });
  for (const std::vector<int>& list : lists)
    questions.push_back([&, list] { return choose(list); });
  std::vector<std::vector<int>> expected;
  for (int format = 1; format <= m_count; ++format) x11::wgl::findPixelFormat(format);
  for (const auto& question : questions) expected.push_back(question());

  for (std::size_t before = 0; before <= questions.size(); ++before) {
    for (std::size_t asked = 0; asked < questions.size(); ++asked) {
      SCOPED_TRACE(testing::Message() << "question " << asked << " after " << before);
      x11::wgl::forgetPixelFormatFields();
      if (before < questions.size()) questions[before]();
      EXPECT_EQ(questions[asked](), expected[asked]);
    }
  }
  for (int format = 1; format <= m_count; ++format) x11::wgl::findPixelFormat(format);
}

// The attribute query and DescribePixelFormat tell the same story.
TEST_F(ChooseTest, AttributesAgreeWithTheDescriptor) {
  for (int format = 1; format <= m_count; ++format) {
    PIXELFORMATDESCRIPTOR pfd = {};
    ASSERT_GT(DescribePixelFormat(m_window.dc, format, sizeof(pfd), &pfd), 0);
    EXPECT_EQ(attribute(format, WGL_COLOR_BITS_ARB), pfd.cColorBits) << format;
    EXPECT_EQ(attribute(format, WGL_ALPHA_BITS_ARB), pfd.cAlphaBits) << format;
    EXPECT_EQ(attribute(format, WGL_DEPTH_BITS_ARB), pfd.cDepthBits) << format;
    EXPECT_EQ(attribute(format, WGL_STENCIL_BITS_ARB), pfd.cStencilBits) << format;
    EXPECT_EQ(attribute(format, WGL_DOUBLE_BUFFER_ARB), (pfd.dwFlags & PFD_DOUBLEBUFFER) ? 1 : 0)
        << format;
  }
  int value = 0;
  const int unknown = 0x7777;
  EXPECT_FALSE(m_attribute(m_window.dc, 1, 0, 1, &unknown, &value));
  const int depth = WGL_DEPTH_BITS_ARB;
  EXPECT_FALSE(m_attribute(m_window.dc, m_count + 1, 0, 1, &depth, &value));
}

}  // namespace
