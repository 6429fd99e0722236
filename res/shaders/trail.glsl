// The player's trail: the cross-section picture (a soft bell across the line) in the line's colour
// gradient, added to what lies beneath. u runs along the line; length_px is its length, so that
// dashes and dots keep their size in pixels however long the trail grows. Nothing under the class
// mask: the trail is not the figure.
render_mode blend_add, unshaded;

uniform float energy = 0.9;
uniform int pattern = 0;  // 0 solid, 1 dashes, 2 dots
uniform float length_px = 1.0;

void fragment() {
    if (class_mask) {
        discard;
    }
    float s = UV.x * length_px;
    float on = 1.0;
    if (pattern == 1) {
        float f = fract(s / 30.0) * 30.0;
        on = smoothstep(0.0, 2.0, f) * (1.0 - smoothstep(18.0, 20.0, f));
    } else if (pattern == 2) {
        float f = abs(fract(s / 18.0) - 0.5) * 18.0;
        float v = abs(UV.y - 0.5) * 2.0;
        on = 1.0 - smoothstep(3.0, 5.0, length(vec2(f, v * 5.0)));
    }
    COLOR.rgb *= energy * (1.0 + 0.8 * COLOR.a);
    COLOR.a = clamp(COLOR.a * 1.9, 0.0, 1.0) * on;
}
