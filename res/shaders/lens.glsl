// Gravitational lensing of the copied picture around up to four black holes (x, y, strength, reach in
// the view's canvas units; unused slots are all 0). Near a hole the picture is drawn from closer to it,
// so what lies behind bends around; inside half its strength the hole is dark, with a thin bright ring
// at that edge, and the bending fades out to nothing at its reach. `swirl` twists the picture around each
// hole. Across a band `calm` wide about the panorama's floor line (a·x + b·y + c = 0, normal up) the
// bending calms, so the ground line does not tear.
uniform vec4 holes[4];
uniform vec2 view = vec2(1280.0, 720.0);
uniform float swirl = 0.0;
uniform vec3 horizon = vec3(0.0);
uniform float calm = 0.0;

void fragment() {
    vec2 p = SCREEN_UV * view;
    vec2 q = p;
    float shade = 1.0;
    float ring = 0.0;
    float k = 1.0;
    if (calm > 0.0) {
        float d = abs(dot(horizon.xy, p) + horizon.z);
        k = mix(0.2, 1.0, smoothstep(0.0, calm, d));
    }
    for (int i = 0; i < 4; ++i) {
        vec4 h = holes[i];
        if (h.w <= 0.0) {
            continue;
        }
        vec2 d = p - h.xy;
        float r = length(d);
        if (r >= h.w) {
            continue;
        }
        // The hole's ring radius: half its strength, so at full strength it sits on the painted
        // horizon's glow rather than swallowing the disk around it.
        float e = 0.5 * max(h.z, 0.0);
        float fall = 1.0 - smoothstep(0.0, 1.0, r / h.w);
        // The picture at radius r comes from radius r - e² / r (bounded to the centre), faded out
        // toward the reach.
        float bend = min(e * e / max(r, 1.0), r) * fall * k;
        float turn = swirl * fall * fall * 1.2 * k;
        float c = cos(turn), s = sin(turn);
        vec2 dir = r > 0.0 ? d / r : vec2(0.0);
        dir = vec2(dir.x * c - dir.y * s, dir.x * s + dir.y * c);
        q += h.xy + dir * (r - bend) - p;
        if (e > 0.0) {
            shade *= smoothstep(0.8 * e, 1.02 * e, r);
            float x = (r - 1.08 * e) / (0.1 * e + 1.0);
            ring += exp(-x * x) * 0.3;
        }
    }
    // Level 0 only: the copy has no mipmaps of its own, and where the bending folds the picture the
    // implicit level would read whatever an earlier copy left in the lower levels.
    vec3 c = textureLod(SCREEN_TEXTURE, clamp(q / view, vec2(0.0), vec2(1.0)), 0.0).rgb;
    c = c * shade + vec3(1.0, 0.85, 0.65) * ring * shade;
    COLOR = vec4(c, 1.0);
}
