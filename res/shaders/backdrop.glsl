// The world's panorama pictures, tinted by each layer's dim colour (the vertex colour). The pictures
// repeat along x only: the picture is sampled again with its height clamped to the first and last
// rows' centres, so the repeat does not blend the opaque ground row into the clear sky row above (a
// thin line across the view). With calm at 1 they are quieter: colours drawn toward their grey and a
// little darker, so a calm background keeps the eye on the level.
uniform float calm = 0.0;

void fragment() {
    float half_row = 0.5 * TEXTURE_PIXEL_SIZE.y;
    vec2 uv = vec2(UV.x, clamp(UV.y, half_row, 1.0 - half_row));
    COLOR = texture(TEXTURE, uv) * VERTEX_COLOR;
    float grey = dot(COLOR.rgb, vec3(0.3, 0.59, 0.11));
    COLOR.rgb = mix(COLOR.rgb, vec3(grey), 0.45 * calm) * (1.0 - 0.2 * calm);
}
