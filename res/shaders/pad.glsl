// A jump pad standing on the bottom edge of its quad: a low glowing plate with a bright top edge and
// a fan of light rising from it that breathes with the beat and flows upward. A touch (pop 0 to 1)
// flares the plate and sends a ring of light up. Under the class mask the plate alone is filled.
render_mode unshaded;

uniform vec2 size = vec2(112.0, 112.0);
uniform vec4 pad_color = vec4(1.0, 0.82, 0.12, 1.0);
uniform vec4 mask_color = vec4(1.0, 1.0, 0.0, 1.0);
uniform float t = 0.0;
uniform float pulse = 0.0;
uniform float seed = 0.0;
uniform float pop = -1.0;
uniform int glyph = 0;

float round_box(vec2 p, vec2 b, float r) {
    vec2 q = abs(p) - b + r;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

// Paints c at coverage a over the premultiplied colour so far.
vec4 over(vec4 pm, vec3 c, float a) { return vec4(c * a + pm.rgb * (1.0 - a), a + pm.a * (1.0 - a)); }

void fragment() {
    vec2 p = (UV - 0.5) * size;  // px from the centre, y down
    float base = size.y * 0.5;   // the anchor's line
    float plate = round_box(p - vec2(0.0, base - 8.0), vec2(40.0, 7.0), 5.0);
    float fill = 1.0 - smoothstep(-0.75, 0.75, plate);
    if (class_mask) {
        if (fill < 0.5) {
            discard;
        }
        COLOR = vec4(mask_color.rgb, 1.0);
    } else {
        vec3 c = pad_color.rgb;
        float k = pop >= 0.0 ? pop : 0.0;
        float flare = pop >= 0.0 ? 1.0 - k : 0.0;
        vec4 pm = vec4(0.0);
        // The fan of light above the plate, flowing upward.
        float h = clamp((base - 15.0 - p.y) / (size.y - 24.0), 0.0, 1.0);
        float spread = 32.0 + 12.0 * h;
        float across = 1.0 - smoothstep(spread * 0.55, spread, abs(p.x));
        float flow = 0.7 + 0.3 * sin(p.y * 0.25 + t * 9.0 + seed * 6.283);
        float beam = across * pow(1.0 - h, 1.8) * flow * (0.4 + 0.3 * pulse + 0.5 * flare);
        beam *= step(p.y, base - 14.0);
        pm = over(pm, c, clamp(beam, 0.0, 0.9));
        // The touch: a ring of light rising and widening.
        if (pop >= 0.0) {
            float y = base - 15.0 - k * 64.0;
            float r = length(vec2(p.x / (1.0 + k * 0.5), (p.y - y) * 2.8));
            float band = exp(-abs(r - 30.0) * 0.3) * (1.0 - k);
            pm = over(pm, mix(c, vec3(1.0), 0.5), band);
        }
        // The plate: a darker body under a bright top edge.
        float top = 1.0 - smoothstep(1.0, 3.0, abs(p.y - (base - 14.0)));
        vec3 body = c * (0.5 + 0.3 * clamp((base - p.y) / 14.0, 0.0, 1.0)) * (1.0 + 0.5 * flare);
        body = mix(body, mix(c, vec3(1.0), 0.65), top);
        pm = over(pm, body, fill);
        COLOR = vec4(pm.rgb / max(pm.a, 1e-4), pm.a * COLOR.a);
    }
}
