// Haze over the panoramas in the tint (the top colour darkened): thin high in the view, thickening
// from `band` (the screen height 6.5 blocks above the floor line) down to `floor_y` (the floor line),
// where the distant scenery sinks into it.
uniform vec4 tint = vec4(0.0, 0.0, 0.0, 1.0);
uniform float band = 0.3;
uniform float floor_y = 0.83;

void fragment() {
    float y = clamp(UV.y, 0.0, 1.0);
    float low = smoothstep(band, max(floor_y, band + 0.001), y);
    float a = 0.08 + 0.5 * low * low;
    if (y > floor_y) {
        a = 0.6;
    }
    COLOR = vec4(tint.rgb, a);
}
