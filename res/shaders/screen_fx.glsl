// The full-screen effects over the drawn level, all from one copy of the screen: a ring-shaped
// refraction ripple (`shock_center` in fractions of the view, `shock_radius` in view heights,
// `shock_strength`), a split of the colour channels (`chroma`) and a glitch of sliding bands and
// blocks (`glitch`). Each is off at 0. Nothing under the class mask: the mask frame must hold the
// level's class colours only.
uniform vec2 shock_center = vec2(0.5);
uniform float shock_radius = 0.0;
uniform float shock_strength = 0.0;
uniform float chroma = 0.0;
uniform float glitch = 0.0;
uniform float time = 0.0;
uniform vec2 view = vec2(1280.0, 720.0);

const float RING_W = 0.055;   // the ripple's half width, view heights
const float PUSH = 0.045;     // the largest shift at strength 1, view heights

float hash1(float n) {
    return fract(sin(n * 127.1) * 43758.5453);
}

float hash2(vec2 p) {
    return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453);
}

void fragment() {
    if (class_mask) {
        discard;
    }
    float aspect = view.x / max(view.y, 1.0);
    // UV runs down the screen; the screen copy's y may run either way: the derivatives say which.
    float dir = sign(dFdy(SCREEN_UV.y)) * sign(dFdy(UV.y));
    vec2 shift = vec2(0.0);  // in UV
    float crest = 0.0;

    if (shock_strength > 0.0) {
        vec2 q = (UV - shock_center) * vec2(aspect, 1.0);
        float dist = length(q);
        float x = (dist - shock_radius) / RING_W;
        float band = exp(-x * x);
        // Outward before the crest, inward behind it: a lens-like ring rather than a plain push.
        float push = -x * band * PUSH * shock_strength;
        vec2 radial = dist > 1e-4 ? q / dist : vec2(0.0);
        shift += radial * push / vec2(aspect, 1.0);
        crest = band * shock_strength * 0.10 * smoothstep(0.0, 0.08, shock_radius);
    }

    if (glitch > 0.0) {
        float tick = floor(time * 14.0);
        float row = floor(UV.y * 26.0);
        float h = hash1(row + tick * 17.0);
        if (h > 1.0 - 0.55 * glitch) {
            shift.x += (hash1(row * 3.1 + tick) - 0.5) * 0.09 * glitch;
        }
        vec2 cell = floor(UV * vec2(16.0, 9.0));
        if (hash2(cell + tick) > 1.0 - 0.08 * glitch) {
            shift += (vec2(hash2(cell + 1.3), hash2(cell + 7.7)) - 0.5) * 0.03 * glitch;
        }
    }

    vec2 suv = SCREEN_UV + vec2(shift.x, dir * shift.y);
    vec3 col;
    float split = chroma + 0.6 * glitch;
    if (split > 0.0) {
        // Red and blue pulled apart along the line from the centre, a little sideways everywhere.
        vec2 o = ((UV - 0.5) * 0.014 + vec2(0.0025, 0.0)) * split;
        o.y *= dir;
        col.r = texture(SCREEN_TEXTURE, suv + o).r;
        col.g = texture(SCREEN_TEXTURE, suv).g;
        col.b = texture(SCREEN_TEXTURE, suv - o).b;
    } else {
        col = texture(SCREEN_TEXTURE, suv).rgb;
    }
    col += vec3(0.75, 0.9, 1.0) * crest;
    COLOR = vec4(col, 1.0);
}
