// The world's panorama pictures, tinted by each layer's dim colour (the vertex colour). With calm at 1
// they are quieter: colours drawn toward their grey and a little darker, so a calm background keeps
// the eye on the level.
uniform float calm = 0.0;

void fragment() {
    float grey = dot(COLOR.rgb, vec3(0.3, 0.59, 0.11));
    COLOR.rgb = mix(COLOR.rgb, vec3(grey), 0.45 * calm) * (1.0 - 0.2 * calm);
}
