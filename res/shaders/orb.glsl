// A jump orb: a bright ring around a soft core, with a slow sweep of dashes and a wide glow that
// swells on the beat. Thin for the pink orb, a dark core for the black one, a tail pointing back from
// the dash direction for dash orbs; spent, it turns grey and faint. A use pops a widening ring.
// Decoys are holograms: scanlines and flicker in the decoy group's flash colour. Under the class
// mask: ring and core filled.
render_mode unshaded;

uniform vec2 size = vec2(160.0, 160.0);
uniform vec4 ring_color = vec4(1.0, 0.82, 0.12, 1.0);
uniform vec4 core_color = vec4(0.165, 0.102, 0.239, 1.0);
uniform vec4 mask_color = vec4(1.0, 1.0, 0.0, 1.0);
uniform float thin = 0.0;
uniform bool dark_core = false;
uniform float dash_tail = 0.0;
uniform float used = 0.0;
uniform float holo = 0.0;
uniform vec4 holo_flash = vec4(0.0);
uniform float t = 0.0;
uniform float pulse = 0.0;
uniform float seed = 0.0;
uniform float pop = -1.0;
uniform int glyph = 0;

const float R = 30.0;

vec4 over(vec4 pm, vec3 c, float a) { return vec4(c * a + pm.rgb * (1.0 - a), a + pm.a * (1.0 - a)); }

void fragment() {
    vec2 p = (UV - 0.5) * size;
    float r = length(p);
    float w = mix(4.5, 2.0, thin);
    float ring = 1.0 - smoothstep(w - 1.0, w + 0.5, abs(r - R));
    float core = 1.0 - smoothstep(R - 1.0, R, r);
    if (class_mask) {
        if (max(ring, core) < 0.5) {
            discard;
        }
        COLOR = vec4(mask_color.rgb, 1.0);
    } else {
        vec3 c = ring_color.rgb;
        vec3 rc = mix(c, vec3(dot(c, vec3(0.3, 0.5, 0.2))) * 0.55, used);
        float live = 1.0 - used;
        vec4 pm = vec4(0.0);
        // The wide glow, swelling on the beat.
        float glow = exp(-max(r - R, 0.0) * 0.085) * (0.3 + 0.3 * pulse) * (0.3 + 0.7 * live);
        pm = over(pm, rc, glow * (1.0 - core));
        // A dash orb's tail runs out to the left; the slot turns it to the dash direction.
        if (dash_tail > 0.0 && p.x < -R * 0.5) {
            float along = -p.x - R * 0.5;
            float half_w = R * 0.8 * (1.0 - clamp(along / 50.0, 0.0, 1.0));
            float tail = 1.0 - smoothstep(half_w - 2.0, half_w, abs(p.y));
            tail *= (1.0 - along / 50.0) * (0.65 + 0.35 * sin(along * 0.4 - t * 16.0));
            pm = over(pm, rc, clamp(tail, 0.0, 1.0) * 0.7);
        }
        // Dashes sweeping round outside the ring.
        float ang = atan(p.y, p.x);
        float dashes = step(0.55, fract(ang / 6.2832 * 10.0 + t * 0.35 + seed));
        float dash_band = (1.0 - smoothstep(1.0, 2.2, abs(r - R - 10.0))) * dashes * 0.75 * live;
        pm = over(pm, mix(rc, vec3(1.0), 0.3), dash_band);
        // The core: a soft fill brighter at the centre, or the black orb's dark heart.
        vec3 inner = dark_core ? core_color.rgb * (1.0 + 0.6 * pulse) : rc * (0.35 + 0.35 * (1.0 - r / R));
        pm = over(pm, inner, core * (dark_core ? 0.95 : 0.5 + 0.2 * pulse) * (0.5 + 0.5 * live));
        pm = over(pm, mix(rc, vec3(1.0), 0.3 * live), ring * (0.5 + 0.5 * live));
        if (pop >= 0.0) {
            float band = exp(-abs(r - R - pop * 44.0) * 0.28) * (1.0 - pop);
            pm = over(pm, mix(c, vec3(1.0), 0.5), band);
        }
        if (holo > 0.5) {
            float scan = 0.55 + 0.45 * sin(FRAGCOORD.y * 1.4 + t * 10.0);
            float flicker = 0.8 + 0.2 * sin(t * 23.0 + seed * 40.0);
            pm.rgb = mix(pm.rgb, holo_flash.rgb * pm.a, holo_flash.a * 0.8);
            pm *= 0.55 * scan * flicker;
        }
        COLOR = vec4(pm.rgb / max(pm.a, 1e-4), pm.a * COLOR.a);
    }
}
