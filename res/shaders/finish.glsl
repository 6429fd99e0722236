// The finish wall: a tall upright band of light, a bright core line with a soft curtain round it,
// bars rising through it and its ends fading out, in the wall colour. Under the class mask the core
// band is filled.
render_mode unshaded;

uniform vec2 size = vec2(176.0, 1600.0);
uniform vec4 wall_color = vec4(0.16, 0.9, 1.0, 1.0);
uniform vec4 mask_color = vec4(1.0, 0.0, 1.0, 1.0);
uniform float t = 0.0;
uniform float pulse = 0.0;
uniform float seed = 0.0;

vec4 over(vec4 pm, vec3 c, float a) { return vec4(c * a + pm.rgb * (1.0 - a), a + pm.a * (1.0 - a)); }

void fragment() {
    vec2 p = (UV - 0.5) * size;
    float ends = smoothstep(0.0, 220.0, size.y * 0.5 - abs(p.y));
    float core = (1.0 - smoothstep(5.0, 7.0, abs(p.x))) * ends;
    if (class_mask) {
        if (core < 0.5) {
            discard;
        }
        COLOR = vec4(mask_color.rgb, 1.0);
    } else {
        vec3 c = wall_color.rgb;
        vec4 pm = vec4(0.0);
        float curtain = exp(-abs(p.x) * 0.045) * ends * (0.35 + 0.25 * pulse);
        pm = over(pm, c, curtain);
        float bars = step(0.8, fract(p.y / 48.0 + t * 0.8)) * (1.0 - smoothstep(30.0, 60.0, abs(p.x)));
        pm = over(pm, mix(c, vec3(1.0), 0.3), bars * 0.45 * ends);
        pm = over(pm, mix(c, vec3(1.0), 0.6), core);
        COLOR = vec4(pm.rgb / max(pm.a, 1e-4), pm.a * COLOR.a);
    }
}
