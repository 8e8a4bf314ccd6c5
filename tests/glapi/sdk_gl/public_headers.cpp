// The public headers as a program built with the Windows SDK includes them: compiled with the
// stand-in GL/gl.h beside this file first on the include path.
#include <orlumen/orlumen.h>
#include <orlumen/testing.h>
