#version 130

// Per-fragment Phong lighting, fragment stage: one directional light, given in view space, and
// one material, modulating the colour map on texture unit 0.

struct DirectionalLight
{
    vec3 direction;  // the way the light travels, in view space
    vec4 ambient;
    vec4 diffuse;
    vec4 specular;
};

struct Material
{
    vec4 ambient;
    vec4 diffuse;
    vec4 specular;
    float shininess;
};

uniform DirectionalLight DirectionalLight1;
uniform Material Material1;
uniform sampler2D ColorMapSampler;

in vec3 ViewPosition;
in vec3 ViewNormal;
in vec2 TexCoord;

out vec4 FragColor;

void main()
{
    vec3 n = normalize(ViewNormal);
    vec3 l = normalize(-DirectionalLight1.direction);  // towards the light
    vec3 v = normalize(-ViewPosition);                 // towards the eye at the view-space origin
    vec3 r = reflect(-l, n);

    float diffuseFactor = max(dot(n, l), 0.0);
    // No highlight on a face turned away from the light.
    float specularFactor = diffuseFactor > 0.0
        ? pow(max(dot(r, v), 0.0), Material1.shininess)
        : 0.0;

    vec4 colorMap = texture(ColorMapSampler, TexCoord);
    vec4 ambient = DirectionalLight1.ambient * Material1.ambient;
    vec4 diffuse = DirectionalLight1.diffuse * Material1.diffuse * diffuseFactor;
    vec4 specular = DirectionalLight1.specular * Material1.specular * specularFactor;

    FragColor = vec4((ambient.rgb + diffuse.rgb) * colorMap.rgb + specular.rgb,
                     Material1.diffuse.a * colorMap.a);
}
