// The body of an interface button, painted on a skin that reaches `margin` px beyond the button on
// every side. Kinds: 0 secondary (dark glass with a lit rim), 1 primary (accent-filled), 2 round
// (accent-filled disc), 3 icon (dark disc), 4 tab (faint, accent-filled when selected), 5 ghost
// (a rim only). glow lights the rim and adds a halo; press sinks the body; disabled dims it.
uniform int kind = 0;
uniform float radius = 999.0;
uniform float bezel = 4.0;
uniform vec4 accent = vec4(0.949, 0.769, 0.553, 1.0);
uniform vec4 accent2 = vec4(0.663, 0.757, 0.871, 1.0);
uniform vec4 core_top = vec4(0.180, 0.196, 0.220, 1.0);
uniform vec4 core_bottom = vec4(0.027, 0.035, 0.051, 1.0);
uniform float edge_energy = 1.0;
uniform bool selected = false;
uniform bool disabled = false;
uniform float glow = 0.0;
uniform float press = 0.0;
uniform vec2 rect_size = vec2(200.0, 72.0);
uniform float margin = 40.0;

float round_box(vec2 q, vec2 half_size, float r) {
    vec2 d = abs(q) - half_size + vec2(r);
    return length(max(d, vec2(0.0))) + min(max(d.x, d.y), 0.0) - r;
}

// Layers are laid over each other with premultiplied colour.
vec4 over(vec4 top, vec4 below) { return top + below * (1.0 - top.a); }
vec4 pm(vec3 c, float a) { return vec4(c * a, a); }

void fragment() {
    vec2 p = UV * (rect_size + vec2(2.0 * margin)) - vec2(margin);  // button pixels
    vec2 half_size = rect_size * 0.5;
    vec2 q = p - half_size;
    float r = min(radius, min(half_size.x, half_size.y));
    float d = round_box(q, half_size, r);
    float aa = max(fwidth(d), 0.0001);
    float inside = clamp(0.5 - d / aa, 0.0, 1.0);
    float t = clamp(p.y / max(rect_size.y, 1.0), 0.0, 1.0);  // 0 at the top, 1 at the bottom

    bool solid = kind == 1 || kind == 2 || (kind == 4 && selected);
    float lit = clamp(glow, 0.0, 1.0);
    float sink = clamp(press, 0.0, 1.0);
    vec3 edge_col = mix(accent.rgb, accent2.rgb, smoothstep(0.0, 1.0, t));

    // Body.
    vec3 body;
    float body_a = 1.0;
    if (solid) {
        vec3 top = mix(accent.rgb, vec3(1.0), 0.28);
        vec3 bottom = accent.rgb * 0.78;
        body = mix(top, bottom, smoothstep(0.0, 1.0, t));
        // A soft sheen over the upper half, which a press pushes away.
        float sheen = (1.0 - smoothstep(0.0, 0.55, t)) * 0.18 * (1.0 - sink);
        body = mix(body, vec3(1.0), sheen);
        body *= 1.0 + 0.10 * lit - 0.12 * sink;
    } else if (kind == 5) {
        body = core_top.rgb;
        body_a = 0.10 + 0.14 * lit;
    } else if (kind == 4) {
        body = mix(core_top.rgb, core_bottom.rgb, t);
        body_a = 0.55 + 0.25 * lit;
    } else {
        body = mix(core_top.rgb, core_bottom.rgb, smoothstep(0.0, 1.0, mix(t, 1.0 - t, sink * 0.6)));
        body += edge_col * 0.05 * lit;
        body_a = 0.92;
    }
    // Pressed in: a shade along the top inner edge.
    float inner = -d;
    body *= 1.0 - sink * 0.35 * (1.0 - smoothstep(0.0, rect_size.y * 0.35, inner)) * (1.0 - t);

    // Rim: a band `bezel` wide inside the edge, lit in the accents, brighter at the top.
    float rim = clamp(1.0 - inner / max(bezel, 0.5), 0.0, 1.0) * inside;
    float rim_light = (0.35 + 0.65 * (1.0 - t)) * (0.45 + 0.55 * lit) * edge_energy;
    vec3 rim_col = solid ? mix(vec3(1.0), edge_col, 0.3) : edge_col;
    float rim_a = solid ? 0.45 * rim_light : (kind == 5 ? 0.55 : 0.85) * rim_light;

    vec4 c = pm(body, body_a * inside);
    c = over(pm(rim_col, rim * rim_a), c);

    // Outside: a drop shadow under solid and dark bodies, and the halo of a lit button.
    float outside = max(d, 0.0);
    vec2 qs = q - vec2(0.0, 4.0 * (1.0 - sink));
    float ds = max(round_box(qs, half_size, r), 0.0);
    float shadow = (kind == 5 ? 0.0 : 0.32) * exp(-ds / 7.0) * (1.0 - inside);
    float halo = lit * edge_energy * (solid ? 0.42 : 0.30) * exp(-outside / 11.0) * (1.0 - inside);
    vec4 under = over(pm(solid ? accent.rgb : edge_col, halo), pm(vec3(0.0), shadow));
    c = over(c, under);

    if (disabled) {
        float grey = dot(c.rgb, vec3(0.299, 0.587, 0.114));
        c.rgb = mix(c.rgb, vec3(grey), 0.75);
        c *= 0.45;
    }
    COLOR = c.a > 0.0001 ? vec4(c.rgb / c.a, c.a) : vec4(0.0);
}
