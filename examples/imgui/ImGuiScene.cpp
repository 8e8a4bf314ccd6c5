// A debug UI on the Orlumen framework: a Dear ImGui window over the scene, drawn by Dear ImGui's
// own Win32 and OpenGL 3 backends. Its sliders set the clear colour, it has a text field and a
// scrolling list, and it shows the frame time. Escape quits.
//
// Started with --report it prints on standard output, one line each, what Dear ImGui sees as it
// changes: where its widgets are (client coordinates), the text field's contents, the list's
// scroll position, whether the mouse is over a Dear ImGui window, and each WM_MOUSELEAVE.
#include <orlumen/orlumen.h>

#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_win32.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>

// The backend leaves its message handler undeclared (it would need <windows.h> in its header).
extern IMGUI_IMPL_API LRESULT ImGui_ImplWin32_WndProcHandler(HWND hWnd, UINT msg, WPARAM wParam,
                                                             LPARAM lParam);

namespace {

const int kListLines = 40;

}  // namespace

class ImGuiScene : public GL3Application {
 public:
  ImGuiScene() { m_windowTitle = "Orlumen ImGui"; }

 protected:
  void init(int argc, char** argv) override {
    for (int i = 1; i < argc; ++i) {
      if (std::strcmp(argv[i], "--report") == 0) m_report = true;
    }
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini in the working directory
    ImGui::StyleColorsDark();
    m_win32Ready = ImGui_ImplWin32_Init(m_hWnd);
    if (!m_win32Ready) throw std::runtime_error("ImGui_ImplWin32_Init failed");
    // The framework's context is OpenGL 3.2 core (or 3.1, 3.0): GLSL 1.30 is in all of them.
    m_openGL3Ready = ImGui_ImplOpenGL3_Init("#version 130");
    if (!m_openGL3Ready) throw std::runtime_error("ImGui_ImplOpenGL3_Init failed");
  }

  // Every message of the window reaches Dear ImGui first; what it takes (WM_SETCURSOR, once it
  // has set the cursor) stops there. Before init() and after shutdown() it has no context and
  // takes nothing.
  bool windowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
                     LRESULT* result) override {
    if (msg == WM_MOUSELEAVE) report("leave\n");
    *result = ImGui_ImplWin32_WndProcHandler(hwnd, msg, wParam, lParam);
    return *result != 0;
  }

  void update(float elapsedTimeSec) override {
    if (Keyboard::instance().keyWentDown(VK_ESCAPE)) quit(0);
    m_frameTime = elapsedTimeSec;
  }

  void render() override {
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplWin32_NewFrame();
    ImGui::NewFrame();
    buildWindow();
    ImGui::Render();

    glViewport(0, 0, m_windowWidth, m_windowHeight);
    glClearColor(m_clear[0], m_clear[1], m_clear[2], 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  }

  // Also runs after a failed start, before anything was made.
  void shutdown() override {
    if (m_openGL3Ready) ImGui_ImplOpenGL3_Shutdown();
    if (m_win32Ready) ImGui_ImplWin32_Shutdown();
    if (ImGui::GetCurrentContext() != nullptr) ImGui::DestroyContext();
    m_openGL3Ready = m_win32Ready = false;
  }

 private:
  void buildWindow() {
    ImGui::SetNextWindowPos(ImVec2(20.0f, 20.0f));
    ImGui::SetNextWindowSize(ImVec2(360.0f, 300.0f));
    ImGui::Begin("Debug", nullptr,
                 ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize |
                     ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings);
    ImGui::Text("frame time %.2f ms", static_cast<double>(m_frameTime * 1000.0f));
    ImGui::SliderFloat("red", &m_clear[0], 0.0f, 1.0f);
    reportRect("red");
    ImGui::SliderFloat("green", &m_clear[1], 0.0f, 1.0f);
    ImGui::SliderFloat("blue", &m_clear[2], 0.0f, 1.0f);
    if (ImGui::InputText("text", m_text, sizeof(m_text))) reportText();
    reportRect("text");
    ImGui::BeginChild("list", ImVec2(0.0f, 120.0f), true);
    for (int i = 0; i < kListLines; ++i) ImGui::Text("line %d", i + 1);
    reportScroll(ImGui::GetScrollY());
    ImGui::EndChild();
    reportRect("list");
    ImGui::End();

    const bool hovered = ImGui::IsWindowHovered(ImGuiHoveredFlags_AnyWindow);
    if (hovered != m_hovered || !m_rectsReported) {
      m_hovered = hovered;
      report(hovered ? "hover 1\n" : "hover 0\n");
    }
    m_rectsReported = true;
  }

  // --- what --report prints ----------------------------------------------------------------------

  void report(const char* line) {
    if (!m_report) return;
    std::fputs(line, stdout);
    std::fflush(stdout);
  }

  // The last item's rectangle, once.
  void reportRect(const char* name) {
    if (!m_report || m_rectsReported) return;
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    std::printf("rect %s %.0f %.0f %.0f %.0f\n", name, static_cast<double>(min.x),
                static_cast<double>(min.y), static_cast<double>(max.x),
                static_cast<double>(max.y));
    std::fflush(stdout);
  }

  void reportText() {
    if (!m_report) return;
    std::printf("text %s\n", m_text);
    std::fflush(stdout);
  }

  void reportScroll(float scrollY) {
    if (!m_report || scrollY == m_scrollY) return;
    m_scrollY = scrollY;
    std::printf("scroll %.0f\n", static_cast<double>(scrollY));
    std::fflush(stdout);
  }

  float m_clear[3] = {0.3f, 0.5f, 0.9f};
  char m_text[64] = "";
  float m_frameTime = 0.0f;
  float m_scrollY = 0.0f;
  bool m_hovered = false;
  bool m_report = false;
  bool m_rectsReported = false;
  bool m_win32Ready = false;
  bool m_openGL3Ready = false;
};

// As on Windows; on Linux the framework's main() calls it.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  ImGuiScene scene;
  return scene.run();
}
