// A speed gate: count chevrons (1 to 4) stacked across the gate, pointing the way of the change (dir
// 1 forward, -1 back for half speed), between two end caps, in the gate's colour; they shimmer along
// their direction and the gate glows with the beat. A pass pops the chevrons. Under the class mask
// the chevrons and caps are filled.
render_mode unshaded;

uniform vec2 size = vec2(96.0, 232.0);
uniform vec4 gate_color = vec4(0.31, 0.76, 1.0, 1.0);
uniform vec4 mask_color = vec4(1.0, 0.0, 1.0, 1.0);
uniform float count = 1.0;
uniform float dir = 1.0;
uniform float t = 0.0;
uniform float pulse = 0.0;
uniform float seed = 0.0;
uniform float pop = -1.0;

vec4 over(vec4 pm, vec3 c, float a) { return vec4(c * a + pm.rgb * (1.0 - a), a + pm.a * (1.0 - a)); }

void fragment() {
    vec2 p = (UV - 0.5) * size;
    vec2 q = vec2(p.x * dir, p.y);
    float n = clamp(count, 1.0, 4.0);
    float span = 16.0 * n;  // px the chevrons take across
    // Chevron i sits at x_i and bends back by 0.45 px per px up or down.
    float best = 1e3;
    float which = 0.0;
    for (int i = 0; i < 4; ++i) {
        if (float(i) >= n) break;
        float xi = -span * 0.5 + 8.0 + float(i) * 16.0;
        float dch = abs(q.x - xi + abs(q.y) * 0.32);
        if (dch < best) {
            best = dch;
            which = float(i);
        }
    }
    float chev = (1.0 - smoothstep(3.0, 4.5, best)) * step(abs(p.y), 80.0);
    float caps = (1.0 - smoothstep(2.5, 3.5, abs(abs(p.y) - 100.0))) * step(abs(p.x), 30.0);
    float shape = max(chev, caps);
    if (class_mask) {
        if (shape < 0.5) {
            discard;
        }
        COLOR = vec4(mask_color.rgb, 1.0);
    } else {
        vec3 c = gate_color.rgb;
        vec4 pm = vec4(0.0);
        float field = (1.0 - smoothstep(20.0, 40.0, abs(p.x))) * (1.0 - smoothstep(90.0, 110.0, abs(p.y)));
        pm = over(pm, c, field * (0.12 + 0.12 * pulse));
        float glow = exp(-best * 0.25) * step(abs(p.y), 84.0) * (0.35 + 0.25 * pulse);
        pm = over(pm, c, glow);
        float run = 0.6 + 0.4 * sin(which * 1.7 - t * 10.0 + seed * 6.283);
        float k = pop >= 0.0 ? 1.0 - pop : 0.0;
        pm = over(pm, mix(c, vec3(1.0), 0.25 + 0.35 * run + 0.4 * k), chev);
        pm = over(pm, mix(c, vec3(1.0), 0.3), caps);
        COLOR = vec4(pm.rgb / max(pm.a, 1e-4), pm.a * COLOR.a);
    }
}
