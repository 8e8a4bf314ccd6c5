// The multisample choice on the scripted platform: the substring query, the coverage-sampled and
// ordinary searches with their exact attribute lists, and what counts as a match.
#include "gl/WGL_ARB_multisample.h"
#include "tests/scripted/ScriptedTest.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

// Contains GL_NV_multisample_coverage from its second character on, so a substring search for
// either name finds it in the WGL string.
const char kCoverage[] = "WGL_NV_multisample_coverage";

// Trace text of one coverage-sampled search, without the answer: csaaCall(8, 16) puts 8 after
// 0x20b9 and 16 after 0x2042. The text is compared whole, so the order of the attributes counts as
// well.
std::string csaaCall(int colorSamples, int coverageSamples) {
  return "wglChoosePixelFormatARB(dc1, {0x2041, 1, 0x20b9, " + std::to_string(colorSamples) +
         ", 0x2042, " + std::to_string(coverageSamples) + ", 0x2011, 1, 0}, NULL, 1)";
}

// Only the value after 0x2042 varies between sample counts; msaaCall(4) ends in 0x2042, 4, 0.
std::string msaaCall(int samples) {
  return "wglChoosePixelFormatARB(dc1, {0x2001, 1, 0x2003, 8231, 0x2014, 24, 0x201b, 8, 0x2022, "
         "24, 0x2023, 8, 0x2011, 1, 0x2041, 1, 0x2042, " +
         std::to_string(samples) + ", 0}, NULL, 1)";
}

// The driver calls without their answers.
std::vector<std::string> chooseCalls() {
  std::vector<std::string> calls = script::trace({"wglChoosePixelFormatARB"});
  // Keeps what stands before the arrow, so the expected lists need not say which format the driver
  // gave. A call without an arrow is kept whole, since find then gives npos.
  for (std::string& call : calls) call = call.substr(0, call.find(" -> "));
  return calls;
}

class MultisampleTest : public FrameworkTest {};

// --- isExtensionListed -------------------------------------------------------------------------

struct ListedCase {
  const char* name;
  const char* glExtensions;
  const char* wglExtensions;
  const char* query;
  bool listed;
};

void PrintTo(const ListedCase& c, std::ostream* out) { *out << c.name; }

class ListedTest : public MultisampleTest, public ::testing::WithParamInterface<ListedCase> {};

TEST_P(ListedTest, FindsTheNameAnywhereInEitherString) {
  const ListedCase& c = GetParam();
  // The strings are set before the first query, because isExtensionListed keeps a non-null string
  // it has read and would not see a later change.
  script::current().glExtensions = c.glExtensions;
  script::current().wglExtensions = c.wglExtensions;
  CurrentContext context;
  EXPECT_EQ(isExtensionListed(c.query), c.listed);
}

// The search is case-sensitive and ignores where a name starts or ends: WGL_ARB_create is found
// inside WGL_ARB_create_context, the lower-case spelling is not. The prefix of the query does not
// pick the string either, as a GL name is found in the WGL string.
INSTANTIATE_TEST_SUITE_P(
    Names, ListedTest,
    ::testing::Values(
        ListedCase{"InsideALongerWGLName", "GL_ARB_multisample", kCoverage,
                   "GL_NV_multisample_coverage", true},
        ListedCase{"PrefixOfAListedName", "", "WGL_ARB_create_context", "WGL_ARB_create", true},
        ListedCase{"LowerCase", "", "WGL_ARB_create_context", "wgl_arb_create_context", false},
        ListedCase{"InTheGLString", "GL_EXT_texture_filter_anisotropic", "", "GL_EXT_texture",
                   true},
        ListedCase{"Absent", "GL_ARB_multisample", "WGL_ARB_pixel_format", "WGL_ARB_create",
                   false}),
    [](const ::testing::TestParamInfo<ListedCase>& param) {
      return std::string(param.param.name);
    });

TEST_F(MultisampleTest, TheStringsAreReadOnceAndANullStringIsReadAgain) {
  script::current().glExtensions.reset();
  script::current().wglExtensions = "WGL_ZERO";
  CurrentContext context;
  EXPECT_FALSE(isExtensionListed("GL_ONE"));
  script::current().glExtensions = "GL_ONE";
  script::current().wglExtensions = "WGL_TWO";
  EXPECT_TRUE(isExtensionListed("GL_ONE")) << "nothing was cached for the null string";
  EXPECT_FALSE(isExtensionListed("WGL_TWO")) << "the WGL string was cached at the first call";
  EXPECT_TRUE(isExtensionListed("WGL_ZERO"));
  // Four queries, but two reads of the GL string: the first gave null and the second gave GL_ONE,
  // which is then kept. The WGL string was there at the first query, so one read serves all four.
  EXPECT_EQ(script::count("glGetString"), 2);
  EXPECT_EQ(script::count("wglGetExtensionsStringARB"), 1);
}

// --- The choice ------------------------------------------------------------------------------

struct ChoiceCase {
  const char* name;
  int request;  // -1: the best available
  bool coverageListed;
  std::vector<script::DriverFormat> formats;  // besides format 1 without multisampling
  // In the order asked, up to and including the first match, or the whole series if nothing
  // matches.
  std::vector<std::string> calls;
  // Counted from 1, so the first entry of formats is number 2; 0 means that no format was found.
  int pixelFormat;
};

void PrintTo(const ChoiceCase& c, std::ostream* out) { *out << c.name; }

class ChoiceTest : public MultisampleTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(ChoiceTest, AsksStrongestFirstAndTakesTheFirstMatch) {
  const ChoiceCase& c = GetParam();
  script::Script& script = script::current();
  if (c.coverageListed) {
    // Appended rather than assigned, so that the extensions the script lists by default stay. Both
    // strings must be non-null here.
    script.glExtensions = *script.glExtensions + " GL_NV_multisample_coverage";
    script.wglExtensions = *script.wglExtensions + " " + kCoverage;
  }
  script.pixelFormats = {script::DriverFormat()};
  script.pixelFormats.insert(script.pixelFormats.end(), c.formats.begin(), c.formats.end());

  // Neither a format number nor 0, so a choice that leaves the variable untouched fails the test.
  int pixelFormat = -7;
  if (c.request == -1)
    chooseBestMultisamplePixelFormat(pixelFormat);
  else
    chooseMultisamplePixelFormat(c.request, pixelFormat);
  EXPECT_THAT(chooseCalls(), ElementsAreArray(c.calls));
  EXPECT_EQ(pixelFormat, c.pixelFormat);
  EXPECT_THAT(script::held(), IsEmpty()) << "the dummy window and its context are gone";
}

// Coverage searches go 8/16, 8/8, 4/16, 4/8 in colour and coverage samples; a request for 4 starts
// at 4/16. In BestCoverage16xQ the first search hits the fourth listed format, which is number 5.
// Without coverage the best choice halves from 16 down to 1, but a request for 6 is a single
// search: a format with 8 samples meets it, one with 4 does not, and no smaller count is tried.
INSTANTIATE_TEST_SUITE_P(
    Requests, ChoiceTest,
    ::testing::Values(
        ChoiceCase{"BestCoverage16xQ",
                   -1,
                   true,
                   {script::csaaFormat(4, 8), script::csaaFormat(4, 16), script::csaaFormat(8, 8),
                    script::csaaFormat(8, 16)},
                   {csaaCall(8, 16)},
                   5},
        ChoiceCase{"BestCoverageDownTo8x",
                   -1,
                   true,
                   {script::csaaFormat(4, 8)},
                   {csaaCall(8, 16), csaaCall(8, 8), csaaCall(4, 16), csaaCall(4, 8)},
                   2},
        ChoiceCase{"BestMultisampleIsFour",
                   -1,
                   false,
                   {script::msaaFormat(4)},
                   {msaaCall(16), msaaCall(8), msaaCall(4)},
                   2},
        ChoiceCase{"NothingDownToOne",
                   -1,
                   false,
                   {},
                   {msaaCall(16), msaaCall(8), msaaCall(4), msaaCall(2), msaaCall(1)},
                   0},
        ChoiceCase{"FourWithCoverage",
                   4,
                   true,
                   {script::csaaFormat(4, 8)},
                   {csaaCall(4, 16), csaaCall(4, 8)},
                   2},
        ChoiceCase{"EightWithCoverage",
                   8,
                   true,
                   {script::csaaFormat(8, 8)},
                   {csaaCall(8, 16), csaaCall(8, 8)},
                   2},
        ChoiceCase{
            "SixteenWithCoverage", 16, true, {script::csaaFormat(8, 16)}, {csaaCall(8, 16)}, 2},
        ChoiceCase{"SixWithoutCoverageFound", 6, false, {script::msaaFormat(8)}, {msaaCall(6)}, 2},
        ChoiceCase{
            "SixWithoutCoverageNotFound", 6, false, {script::msaaFormat(4)}, {msaaCall(6)}, 0}),
    [](const ::testing::TestParamInfo<ChoiceCase>& param) {
      return std::string(param.param.name);
    });

struct KindCase {
  const char* name;
  const char* glExtensions;
  const char* wglExtensions;
  bool coverage;
};

void PrintTo(const KindCase& c, std::ostream* out) { *out << c.name; }

class KindTest : public MultisampleTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(KindTest, CoverageSamplingNeedsBothNamesAsSubstrings) {
  script::current().glExtensions = GetParam().glExtensions;
  script::current().wglExtensions = GetParam().wglExtensions;
  int pixelFormat = 0;
  chooseBestMultisamplePixelFormat(pixelFormat);
  const std::vector<std::string> calls = chooseCalls();
  ASSERT_FALSE(calls.empty());
  // The first search alone tells which kind was chosen; how many follow depends on the formats in
  // the script.
  EXPECT_EQ(calls[0], GetParam().coverage ? csaaCall(8, 16) : msaaCall(16));
}

// The WGL name alone is enough, because the GL name is a substring of it. The other way round
// fails, as the GL name lacks the leading W.
INSTANTIATE_TEST_SUITE_P(
    Lists, KindTest,
    ::testing::Values(KindCase{"OnlyTheWGLName", "GL_ARB_multisample", kCoverage, true},
                      KindCase{"BothNames", "GL_NV_multisample_coverage", kCoverage, true},
                      KindCase{"OnlyTheGLName", "GL_NV_multisample_coverage", "WGL_ARB_multisample",
                               false},
                      KindCase{"Neither", "GL_ARB_multisample", "WGL_ARB_multisample", false}),
    [](const ::testing::TestParamInfo<KindCase>& param) { return std::string(param.param.name); });

TEST_F(MultisampleTest, AMatchNeedsTrueAndANonZeroCount) {
  // Each entry is a return value, a count and a format number, used up one per search. The search
  // for 16 samples gets TRUE with a count of 0, the one for 8 gets FALSE with a count of 1, and
  // the one for 4 gets both right, so 9 is taken and not 7 or 8.
  script::current().chooseAnswers = {{TRUE, 0, 7}, {FALSE, 1, 8}, {TRUE, 1, 9}};
  int pixelFormat = 0;
  chooseBestMultisamplePixelFormat(pixelFormat);
  EXPECT_THAT(chooseCalls(), ElementsAre(msaaCall(16), msaaCall(8), msaaCall(4)));
  EXPECT_EQ(pixelFormat, 9);
}

TEST_F(MultisampleTest, ThePointerAndTheStringsOutliveOneChoice) {
  int pixelFormat = 0;
  chooseBestMultisamplePixelFormat(pixelFormat);
  // The second choice builds a new dummy window yet looks nothing up again: both function pointers
  // and the GL string are kept from the first.
  chooseMultisamplePixelFormat(2, pixelFormat);
  EXPECT_EQ(pixelFormat, 2);
  EXPECT_EQ(script::count("CreateWindowExA"), 2) << "each choice has its own dummy window";
  EXPECT_THAT(script::trace({"wglGetProcAddress"}),
              ElementsAre("wglGetProcAddress(wglGetExtensionsStringARB) -> found",
                          "wglGetProcAddress(wglChoosePixelFormatARB) -> found"));
  EXPECT_EQ(script::count("glGetString"), 1);
}

TEST_F(MultisampleTest, ADummyWindowThatCannotBeBuiltChoosesNothing) {
  script::fail("SetPixelFormat", 1);
  int pixelFormat = -7;
  chooseBestMultisamplePixelFormat(pixelFormat);
  // The variable is overwritten with 0 although no search took place, the same result as a search
  // without a match.
  EXPECT_EQ(pixelFormat, 0);
  EXPECT_EQ(script::count("wglGetProcAddress"), 0);
  EXPECT_THAT(script::held(), IsEmpty());
}

TEST_F(MultisampleTest, ADriverWithoutTheEntryPointEndsTheProcess) {
  script::current().hasChoosePixelFormat = false;
  int pixelFormat = 0;
  EXPECT_DEATH(
      chooseBestMultisamplePixelFormat(pixelFormat),
      "WGL_ARB_multisample\\.cpp:[0-9]+: .*Assertion `pfnChoosePixelFormatARB != 0' failed");
}

}  // namespace
