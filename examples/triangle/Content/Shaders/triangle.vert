#version 130

// Turns the triangle by Angle (radians) about the window's centre; Aspect (height / width)
// keeps it from stretching with the window.

uniform float Angle;
uniform float Aspect;

in vec2 VertexPosition;
in vec3 VertexColour;

out vec3 Colour;

void main()
{
    float c = cos(Angle);
    float s = sin(Angle);
    vec2 p = vec2(c * VertexPosition.x - s * VertexPosition.y,
                  s * VertexPosition.x + c * VertexPosition.y);
    Colour = VertexColour;
    gl_Position = vec4(p.x * Aspect, p.y, 0.0, 1.0);
}
