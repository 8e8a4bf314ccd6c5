#version 130

// The colours of the corners, blended across the triangle.

in vec3 Colour;

out vec4 FragColour;

void main()
{
    FragColour = vec4(Colour, 1.0);
}
