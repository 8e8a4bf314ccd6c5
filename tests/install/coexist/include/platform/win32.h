// The program's own platform/win32.h: no framework header may reach it.
#pragma once
#error "a framework header included the program's own platform/win32.h"
