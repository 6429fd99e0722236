// A coin: a golden disc with a raised rim and a star in its face, turning about its upright axis and
// glinting, marked with its index (one to three notches at the bottom). Taken (taken 0 to 1) it
// brightens, widens and fades as it rises. Under the class mask the disc is filled.
render_mode unshaded;

uniform vec2 size = vec2(112.0, 112.0);
uniform vec4 coin_color = vec4(1.0, 0.78, 0.24, 1.0);
uniform vec4 mask_color = vec4(0.0, 1.0, 1.0, 1.0);
uniform float index = 0.0;
uniform float taken = -1.0;
uniform float t = 0.0;
uniform float pulse = 0.0;
uniform float seed = 0.0;

const float R = 26.0;

vec4 over(vec4 pm, vec3 c, float a) { return vec4(c * a + pm.rgb * (1.0 - a), a + pm.a * (1.0 - a)); }

float star(vec2 p, float r) {
    float ang = atan(p.x, -p.y);
    float k = 0.5 + 0.5 * cos(ang * 5.0);
    return length(p) - r * mix(0.45, 1.0, k * k);
}

void fragment() {
    vec2 p = (UV - 0.5) * size;
    float k = taken >= 0.0 ? clamp(taken, 0.0, 1.0) : 0.0;
    float turn = taken >= 0.0 ? 1.0 : 0.55 + 0.45 * abs(cos(t * 2.2 + seed * 6.283));
    vec2 q = vec2(p.x / max(turn, 0.08), p.y) / (1.0 + 0.5 * k);
    float r = length(q);
    float disc = 1.0 - smoothstep(R - 1.0, R + 0.5, r);
    if (class_mask) {
        if (disc < 0.5 || taken >= 0.0) {
            discard;
        }
        COLOR = vec4(mask_color.rgb, 1.0);
    } else {
        vec3 c = coin_color.rgb;
        vec4 pm = vec4(0.0);
        float glow = exp(-max(length(p) - R, 0.0) * 0.09) * (0.35 + 0.3 * pulse) * (1.0 - disc);
        pm = over(pm, c, glow);
        float rim = 1.0 - smoothstep(2.5, 4.0, abs(r - R + 3.0));
        vec3 face = c * (0.75 + 0.25 * (-q.y / R));
        face = mix(face, mix(c, vec3(1.0), 0.55), rim);
        float s = 1.0 - smoothstep(-0.5, 0.5, star(q, 13.0));
        face = mix(face, mix(c, vec3(1.0), 0.45), s);
        // The notches of the coin's index.
        for (int i = 0; i < 3; ++i) {
            if (float(i) > index) break;
            vec2 at = vec2((float(i) - index * 0.5) * 7.0, 18.0);
            face = mix(face, c * 0.45, 1.0 - smoothstep(1.5, 2.5, length(q - at)));
        }
        float glint = pow(max(0.0, sin(q.x * 0.12 - q.y * 0.08 + t * 3.0)), 12.0) * 0.6;
        face += vec3(glint);
        pm = over(pm, face, disc);
        pm.rgb = mix(pm.rgb, vec3(pm.a), k * 0.6);
        pm *= 1.0 - k;
        COLOR = vec4(pm.rgb / max(pm.a, 1e-4), pm.a * COLOR.a);
    }
}
