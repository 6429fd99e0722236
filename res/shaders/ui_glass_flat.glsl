// Flat glass for weak machines: the tint at tint_alpha over what lies behind (not read, so no
// screen copy is made), with the same lit edge and drop shadow as the frosted panel.
uniform vec4 tint = vec4(0.031, 0.043, 0.063, 1.0);
uniform float tint_alpha = 0.9;
uniform vec4 edge = vec4(0.949, 0.769, 0.553, 1.0);
uniform vec4 edge2 = vec4(0.663, 0.757, 0.871, 1.0);
uniform float edge_energy = 1.0;
uniform float edge_alpha = 0.8;
uniform float frame = 3.0;
uniform float radius = 24.0;
uniform vec2 rect_size = vec2(400.0, 300.0);
uniform float shadow_alpha = 0.6;
uniform float shadow_size = 26.0;
uniform vec2 shadow_offset = vec2(0.0, 10.0);
uniform float blur_lod = 0.0;

float round_box(vec2 q, vec2 half_size, float r) {
    vec2 d = abs(q) - half_size + vec2(r);
    return length(max(d, vec2(0.0))) + min(max(d.x, d.y), 0.0) - r;
}

void fragment() {
    float m = shadow_size + 16.0;
    vec2 p = UV * (rect_size + vec2(2.0 * m)) - vec2(m);
    vec2 half_size = rect_size * 0.5;
    vec2 q = p - half_size;
    float r = min(radius, min(half_size.x, half_size.y));
    float d = round_box(q, half_size, r);
    float aa = max(fwidth(d), 0.0001);
    float inside = clamp(0.5 - d / aa, 0.0, 1.0);
    float t = clamp(p.y / max(rect_size.y, 1.0), 0.0, 1.0);

    vec3 glass = tint.rgb + vec3(1.0) * 0.035 * (1.0 - smoothstep(0.0, 0.35, t));
    float band = clamp(1.0 - (-d) / max(frame, 0.5), 0.0, 1.0);
    float k = clamp((p.x / max(rect_size.x, 1.0) + t) * 0.5, 0.0, 1.0);
    vec3 lit = mix(edge.rgb, edge2.rgb, k);
    float lit_a = clamp(band * edge_alpha * edge_energy * (0.45 + 0.55 * (1.0 - t)), 0.0, 1.0);

    // Premultiplied: the tinted glass, its edge over it, then the shadow beneath both.
    float glass_a = mix(tint_alpha, 1.0, lit_a) * inside;
    vec3 glass_c = mix(glass, lit, lit_a / max(mix(tint_alpha, 1.0, lit_a), 0.0001)) * glass_a;
    float ds = round_box(q - shadow_offset, half_size, r);
    float shadow = shadow_alpha * (1.0 - smoothstep(-shadow_size * 0.35, shadow_size, ds)) * (1.0 - inside);
    float a = glass_a + shadow * (1.0 - glass_a);
    COLOR = a > 0.0001 ? vec4(glass_c / a, a) : vec4(0.0);
}
