// A portal: an upright rounded frame (half_frame: its half width and height in px) in its colour,
// a faint swirling veil inside, and a glow outside that swells on the beat. Gravity portals carry
// arrows that stream up (arrows 1) or down (-1) inside the frame. A pass pops the frame outward.
// Decoys are holograms. Under the class mask the frame and its inside are filled.
render_mode unshaded;

uniform vec2 size = vec2(120.0, 248.0);
uniform vec2 half_frame = vec2(28.0, 94.0);
uniform vec4 frame_color = vec4(0.24, 1.0, 0.54, 1.0);
uniform vec4 mask_color = vec4(1.0, 0.0, 1.0, 1.0);
uniform float arrows = 0.0;
uniform float holo = 0.0;
uniform vec4 holo_flash = vec4(0.0);
uniform float t = 0.0;
uniform float pulse = 0.0;
uniform float seed = 0.0;
uniform float pop = -1.0;
uniform int glyph = 0;

float round_box(vec2 p, vec2 b, float r) {
    vec2 q = abs(p) - b + r;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

vec4 over(vec4 pm, vec3 c, float a) { return vec4(c * a + pm.rgb * (1.0 - a), a + pm.a * (1.0 - a)); }

void fragment() {
    vec2 p = (UV - 0.5) * size;
    float d = round_box(p, half_frame, 22.0);
    float frame = 1.0 - smoothstep(3.0, 4.5, abs(d));
    float inside = 1.0 - smoothstep(-0.5, 0.5, d);
    if (class_mask) {
        if (max(frame, inside) < 0.5) {
            discard;
        }
        COLOR = vec4(mask_color.rgb, 1.0);
    } else {
        vec3 c = frame_color.rgb;
        vec4 pm = vec4(0.0);
        float glow = exp(-max(d, 0.0) * 0.11) * (1.0 - inside) * (0.35 + 0.3 * pulse);
        pm = over(pm, c, glow);
        // The veil: slow bands drifting through the inside.
        float veil = 0.5 + 0.5 * sin(p.y * 0.09 - t * 2.5 + seed * 6.283 + sin(p.x * 0.12 + t) * 1.5);
        pm = over(pm, c * 0.6, inside * (0.12 + 0.12 * veil + 0.1 * pulse));
        // Gravity arrows streaming through the frame.
        if (arrows != 0.0) {
            float y = -p.y * arrows;  // along the arrows' direction
            float phase = fract((y + t * 60.0) / 36.0) * 36.0 - 18.0;
            float chevron = abs(phase + abs(p.x) * 0.7 - 4.0);
            float mark = (1.0 - smoothstep(2.0, 3.5, chevron)) * step(abs(p.x), half_frame.x - 8.0);
            mark *= step(abs(p.y), half_frame.y - 14.0) * step(24.0, abs(p.y));
            pm = over(pm, mix(c, vec3(1.0), 0.4), mark * 0.8);
        }
        float k = pop >= 0.0 ? pop : 1.0;
        vec3 fc = mix(c, vec3(1.0), 0.35 + 0.5 * (1.0 - k));
        pm = over(pm, fc, frame);
        if (pop >= 0.0) {
            float band = (1.0 - smoothstep(2.0, 5.0, abs(d - pop * 26.0))) * (1.0 - pop);
            pm = over(pm, mix(c, vec3(1.0), 0.5), band);
        }
        if (holo > 0.5) {
            float scan = 0.55 + 0.45 * sin(FRAGCOORD.y * 1.4 + t * 10.0);
            float flicker = 0.8 + 0.2 * sin(t * 19.0 + seed * 40.0);
            pm.rgb = mix(pm.rgb, holo_flash.rgb * pm.a, holo_flash.a * 0.8);
            pm *= 0.55 * scan * flicker;
        }
        COLOR = vec4(pm.rgb / max(pm.a, 1e-4), pm.a * COLOR.a);
    }
}
