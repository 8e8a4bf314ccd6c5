#version 130

// Per-fragment Phong lighting, vertex stage: hands the fragment stage the view-space position
// and normal of each vertex and its texture coordinate.

uniform mat4 ProjectionMatrix;
uniform mat4 ViewMatrix;
uniform mat4 ModelMatrix;
uniform mat3 NormalMatrix;  // model space to view space, for normals

in vec3 VertexPosition;
in vec3 VertexNormal;
in vec2 VertexTexCoord;

out vec3 ViewPosition;
out vec3 ViewNormal;
out vec2 TexCoord;

void main()
{
    vec4 viewPosition = ViewMatrix * ModelMatrix * vec4(VertexPosition, 1.0);
    ViewPosition = viewPosition.xyz;
    ViewNormal = NormalMatrix * VertexNormal;
    TexCoord = VertexTexCoord;
    gl_Position = ProjectionMatrix * viewPosition;
}
