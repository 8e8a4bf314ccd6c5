"""What the user should see, worked out from the program's fixed scene and window rules."""

import math

from image import Rect

WINDOW_TITLE = "Orlumen"
MESSAGE_BOX_CAPTION = "GL3Application Unhandled Exception"

# glClearColor(0.3, 0.5, 0.9) in 8-bit channels; a unorm conversion may round either way.
CLEAR_COLOUR = (77, 128, 230)
CLEAR_TOLERANCE = 2

# Wine draws the window's client edge (WS_EX_CLIENTEDGE) itself when no window manager frames
# the window: the X window is the client area plus this many pixels on every side.
WINE_CLIENT_EDGE = 2


def windowed_client(screen_width, screen_height):
    """Half the screen in each dimension, centred, in integer arithmetic."""
    half_w, half_h = screen_width // 2, screen_height // 2
    return Rect((screen_width - half_w) // 2, (screen_height - half_h) // 2, half_w, half_h)


def front_face_size(client_width, client_height):
    """Width and height in pixels of the cube's +Z face at angle 0.

    perspective(90, aspect, 1, 20) takes 90 degrees as the horizontal field, derives the vertical
    one from it and then scales: xScale = 1 / tan(fovy / 2) = aspect and yScale = aspect *
    xScale. The face (edge 1, at z = 0.5) is 3.5 units in front of the camera at z = 4, so
    its half-width in normalised device coordinates is xScale * 0.5 / 3.5 (likewise for y),
    and the viewport maps the unit to half the client size."""
    aspect = client_width / client_height
    e = 1.0 / math.tan(math.radians(90.0) * 0.5)
    fovy = 2.0 * math.atan((1.0 / aspect) / e)
    x_scale = 1.0 / math.tan(fovy * 0.5)
    y_scale = x_scale * aspect
    distance = 4.0 - 0.5
    return (2 * x_scale * 0.5 / distance * client_width / 2,
            2 * y_scale * 0.5 / distance * client_height / 2)


def window_failure():
    return "Unable to create the application window."


def texture_failure():
    return "Unable to load texture: classic_floor_tile_diffuse.jpg"


def vertex_compile_failure_prefix(vertex_path):
    return "Error compiling GLSL vertex shader: '%s'\n\nShader info log:\n" % vertex_path


def link_failure_prefix(vertex_path, fragment_path):
    return ("Error linking GLSL shaders into a shader program.\n"
            "GLSL vertex shader: '%s'\n"
            "GLSL fragment shader: '%s'\n\n"
            "Program info log:\n" % (vertex_path, fragment_path))
