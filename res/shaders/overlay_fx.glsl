// The world overlay's marks, one shape per quad: the shape of `kind` at `size_px` centred in the quad,
// outlined `width_px` wide (shapes drawn with no width are solid), its inside filled at `fill`, and a
// glow that brightens with `energy` and is gone `margin` px out. Added light, so marks brighten what
// lies under them. The overlay is hidden under the class mask; nothing is drawn there in any case.
render_mode blend_add, unshaded;

uniform int kind = 0;  // 0 ring, 1 oval, 2 cross, 3 diamond, 4 cube, 5 dot, 6 bar
uniform vec4 color = vec4(1.0);
uniform float energy = 1.0;
uniform float alpha = 1.0;
uniform vec2 size_px = vec2(32.0);
uniform float margin = 18.0;
uniform float width_px = 2.0;
uniform float fill = 0.0;

float sd_ellipse(vec2 p, vec2 ab) {
    // First-order distance to an ellipse: exact on circles, close enough for a thin glowing line.
    ab = max(ab, vec2(0.5));
    float k0 = length(p / ab);
    float k1 = length(p / (ab * ab));
    return k1 > 0.0 ? k0 * (k0 - 1.0) / k1 : -min(ab.x, ab.y);
}

float sd_box(vec2 p, vec2 b, float r) {
    vec2 q = abs(p) - b + r;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

float sd_rhombus(vec2 p, vec2 b) {
    p = abs(p);
    b = max(b, vec2(0.5));
    vec2 d = vec2(b.x, -b.y);
    float h = clamp(dot(b - 2.0 * p, d) / dot(d, d), -1.0, 1.0);
    float dist = length(p - 0.5 * b * vec2(1.0 - h, 1.0 + h));
    return dist * sign(p.x * b.y + p.y * b.x - b.x * b.y);
}

float sd_segment(vec2 p, vec2 a, vec2 b) {
    vec2 pa = p - a, ba = b - a;
    float h = clamp(dot(pa, ba) / max(dot(ba, ba), 1e-4), 0.0, 1.0);
    return length(pa - ba * h);
}

void fragment() {
    if (class_mask) {
        discard;
    }
    vec2 quad = size_px + 2.0 * margin;
    vec2 p = (UV - 0.5) * quad;
    vec2 half_size = 0.5 * size_px;
    float w = max(width_px, 0.0);

    // d: signed distance to the shape's edge (negative inside); line: distance to what is stroked.
    float d;
    float line;
    bool solid = w <= 0.0;
    if (kind == 0) {
        d = length(p) - min(half_size.x, half_size.y);
        line = abs(d) - 0.5 * w;
    } else if (kind == 1) {
        d = sd_ellipse(p, half_size);
        line = abs(d) - 0.5 * w;
    } else if (kind == 2) {
        // Two strokes corner to corner; a cross has no inside to fill.
        vec2 c = half_size * 0.8;
        float s = min(sd_segment(p, -c, c), sd_segment(p, vec2(-c.x, c.y), vec2(c.x, -c.y)));
        line = s - 0.5 * max(w, 1.0);
        d = line;
        solid = true;
    } else if (kind == 3) {
        d = sd_rhombus(p, half_size);
        line = abs(d) - 0.5 * w;
    } else if (kind == 4) {
        // The ghost figure: a rounded square with the small inner square of the player's cube.
        d = sd_box(p, half_size, 0.14 * min(half_size.x, half_size.y));
        float inner = sd_box(p, half_size * 0.36, 2.0);
        line = min(abs(d), abs(inner)) - 0.5 * w;
    } else if (kind == 6) {
        d = sd_box(p, half_size, min(half_size.x, half_size.y));
        line = d;
    } else {
        d = length(p) - min(half_size.x, half_size.y);
        line = d;
    }
    if (solid) {
        line = min(line, d);
    }

    float aa = 0.75;
    float stroke = 1.0 - smoothstep(-aa, aa, line);
    float inside = (1.0 - smoothstep(-aa, aa, d)) * fill;
    // The glow falls off from the stroke (or the solid body) and is gone at the quad's edge.
    float out_d = max(min(line, solid ? d : line), 0.0);
    float m = max(margin, 1.0);
    float reach = 1.0 - smoothstep(0.0, m, out_d);
    float glow = exp(-out_d * 4.0 / m) * reach * 0.45 * energy;

    // The stroke burns toward white at high energy; fill and glow keep the colour.
    vec3 core = mix(color.rgb, vec3(1.0), clamp((energy - 1.0) * 0.35, 0.0, 0.5));
    vec3 light = core * stroke * energy + color.rgb * (inside + glow * (1.0 - stroke));
    float a = clamp(alpha * COLOR.a, 0.0, 1.0);
    COLOR = vec4(light, a);
}
