// The process entry point: what the C run time does on Windows before WinMain. It is built apart
// from the platform library (orlumen_platform_x11_main), so that test programs with a main() of
// their own can link the platform.
#include <string>

#include "platform/win32.h"

int main(int argc, char** argv) {
  __argc = argc;
  __argv = argv;
  // WinMain's command line is the arguments after the program name, quoted where needed.
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    const std::string argument = argv[i];
    const bool quote = argument.empty() || argument.find_first_of(" \t") != std::string::npos;
    if (quote) commandLine += '"';
    commandLine += argument;
    if (quote) commandLine += '"';
  }
  return WinMain(GetModuleHandleA(nullptr), nullptr, commandLine.data(), SW_SHOWDEFAULT);
}
