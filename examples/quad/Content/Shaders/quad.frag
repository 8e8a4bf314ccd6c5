#version 130

// The texture, tinted, at the quad's own translucency: blended over what is behind it.

uniform sampler2D Texture;
uniform vec3 Tint;
uniform float Opacity;

in vec2 TexCoord;

out vec4 FragColour;

void main()
{
    FragColour = vec4(texture(Texture, TexCoord).rgb * Tint, Opacity);
}
