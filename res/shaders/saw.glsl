// A saw blade filling its quad, drawn wholly here. Custom data: (teeth, direction, phase, 0), the
// direction 1 for counter-clockwise and -1 for clockwise on screen. The blade turns at spin radians
// per second over t from its own phase. The hit circle's radius is the quad's half side / vis_mul:
// the solid disc reaches it, and only the teeth stand out beyond, so what looks sharp is what kills.
// Under the class mask the blade, teeth included, paints the hazard class colour.
uniform float t = 0.0;
uniform float spin = 6.2832;
uniform float vis_mul = 1.18;

const vec3 HAZARD = vec3(1.0, 0.4196, 0.2392);
const vec3 HAZARD_EDGE = vec3(1.0, 0.851, 0.788);
const vec3 HAZARD_CORE = vec3(0.1647, 0.051, 0.0235);
const float TAU = 6.2831853;

void fragment() {
    float teeth = max(INSTANCE_CUSTOM.x, 1.0);
    float dir = INSTANCE_CUSTOM.y;
    vec2 p = UV * 2.0 - 1.0;  // -1..1 over the quad, y down
    float r = length(p);
    float aa = 2.0 * fwidth(r);
    float hit = 1.0 / vis_mul;
    // Screen y is down, so a counter-clockwise turn lowers the angle of a fixed point of the blade.
    float ang = atan(p.y, p.x) + dir * (INSTANCE_CUSTOM.z + spin * t);
    float f = fract(ang / TAU * teeth);
    // A sawtooth: each tooth rises slowly and drops steeply, leaning into the turn.
    float lean = dir > 0.0 ? f : 1.0 - f;
    float tooth = hit + (1.0 - hit) * 0.98 * pow(lean, 1.4);
    float outer = 1.0 - smoothstep(tooth - aa, tooth + aa, r);
    if (outer <= 0.0) {
        discard;
    }
    if (class_mask) {
        if (outer < 0.5) {
            discard;
        }
        COLOR = vec4(1.0, 0.0, 0.0, 1.0);
    } else {
        // Body: dark core with a hot rim band at the hit circle, spokes and a bright hub.
        vec3 c = HAZARD_CORE;
        float rim = smoothstep(hit - 0.16, hit - 0.06, r);
        c = mix(c, HAZARD, rim);
        float teeth_zone = smoothstep(hit - aa, hit + aa, r);
        c = mix(c, mix(HAZARD, HAZARD_EDGE, 0.35 * lean), teeth_zone);
        float spokes = abs(sin((ang) * 3.0));
        float spoke = (1.0 - smoothstep(0.08, 0.16, spokes)) * step(0.22, r) * (1.0 - rim);
        c = mix(c, HAZARD * 0.55, spoke);
        float hub = 1.0 - smoothstep(0.16, 0.16 + aa, r);
        c = mix(c, HAZARD_EDGE, hub);
        float hole = 1.0 - smoothstep(0.06, 0.06 + aa, r);
        c = mix(c, HAZARD_CORE, hole);
        // A glint along the blade's edge, fixed on screen while the blade turns under it.
        float glint = smoothstep(0.5, 1.0, dot(normalize(p + 1e-5), normalize(vec2(-0.6, -0.8)))) * rim;
        c += HAZARD_EDGE * 0.35 * glint;
        COLOR = vec4(c, outer);
    }
}
