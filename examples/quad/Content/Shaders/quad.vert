#version 130

// Turns the quad in the window's plane by Rotation (its cosine and sine) and tilts its top
// away a little, so that the depth test has depths to compare; Aspect (height / width) keeps
// it square as the window changes shape.

uniform vec2 Rotation;
uniform float Aspect;

in vec3 VertexPosition;
in vec2 VertexTexCoord;

out vec2 TexCoord;

void main()
{
    vec2 p = vec2(Rotation.x * VertexPosition.x - Rotation.y * VertexPosition.y,
                  Rotation.y * VertexPosition.x + Rotation.x * VertexPosition.y);
    TexCoord = VertexTexCoord;
    gl_Position = vec4(p.x * Aspect, p.y, VertexPosition.z + 0.25 * p.y, 1.0);
}
