// The rule behind GL3Application::loadTexture's anisotropic filtering.
#pragma once

// The GL_TEXTURE_MAX_ANISOTROPY_EXT degree to set on a new texture, or 0 when none is to be set.
// requested is the application's wish (-1: the most the driver offers; 0 or 1: off), maximum the
// driver's limit (1 where the extension is missing).
int anisotropyDegree(int requested, int maximum);
