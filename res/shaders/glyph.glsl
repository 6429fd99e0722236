// The symbol inside a pad, orb or portal, numbered as the layer numbers them, drawn as strokes on a
// quad: arrows for the jumps and gravity, small pictures of the modes, marks for size, mirror, dual,
// teleport and dash. White with a touch of the object's colour; it brightens and swells in a pop,
// dims on a used orb and flickers in a hologram. Nothing under the class mask: the object's body
// fills its place there.
render_mode unshaded;

uniform int glyph = 0;
uniform vec4 glyph_color = vec4(1.0);
uniform float pop = -1.0;
uniform float used = 0.0;
uniform float holo = 0.0;
uniform vec4 holo_flash = vec4(0.0);
uniform float t = 0.0;

float seg(vec2 p, vec2 a, vec2 b) {
    vec2 pa = p - a, ba = b - a;
    float h = clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0);
    return length(pa - ba * h);
}

float chevron(vec2 p, float y, float w, float h) {
    return min(seg(p, vec2(-w, y - h), vec2(0.0, y)), seg(p, vec2(w, y - h), vec2(0.0, y)));
}

float box(vec2 p, vec2 half_size) {
    vec2 d = abs(p) - half_size;
    return abs(length(max(d, 0.0)) + min(max(d.x, d.y), 0.0));
}

float ring(vec2 p, float r) { return abs(length(p) - r); }

// Distance to the symbol's strokes; p in -1..1 with y up.
float symbol(vec2 p) {
    float d = 1e3;
    if (glyph == 1) {
        d = chevron(p, 0.45, 0.55, 0.55);
        d = min(d, seg(p, vec2(0.0, 0.4), vec2(0.0, -0.6)));
    } else if (glyph == 2) {
        d = chevron(p * 1.6, 0.3, 0.55, 0.55) / 1.6;
    } else if (glyph == 3) {
        d = min(chevron(p, 0.6, 0.55, 0.5), chevron(p, 0.05, 0.55, 0.5));
    } else if (glyph == 4) {
        d = min(chevron(p, 0.75, 0.45, 0.4), chevron(vec2(p.x, -p.y), 0.75, 0.45, 0.4));
        d = min(d, seg(p, vec2(0.0, 0.7), vec2(0.0, -0.7)));
    } else if (glyph == 5) {
        d = min(ring(p, 0.55) + step(0.0, p.x) * step(abs(p.y), 0.2) * 9.0, 1e3);
        d = min(d, chevron(vec2(p.y, p.x) - vec2(0.0, 0.55), 0.2, 0.25, 0.25));
    } else if (glyph == 6) {
        d = chevron(vec2(p.x, -p.y), 0.45, 0.55, 0.55);
        d = min(d, seg(p, vec2(0.0, -0.4), vec2(0.0, 0.6)));
    } else if (glyph == 10) {
        d = min(box(p, vec2(0.6)), box(p, vec2(0.22)));
    } else if (glyph == 11) {
        d = min(min(seg(p, vec2(-0.7, 0.45), vec2(0.75, 0.0)), seg(p, vec2(0.75, 0.0), vec2(-0.7, -0.45))),
                seg(p, vec2(-0.7, 0.45), vec2(-0.35, 0.0)));
        d = min(d, seg(p, vec2(-0.35, 0.0), vec2(-0.7, -0.45)));
    } else if (glyph == 12) {
        d = min(ring(p, 0.65), seg(p, vec2(-0.45, 0.0), vec2(0.45, 0.0)));
        d = min(d, seg(p, vec2(0.0, -0.45), vec2(0.0, 0.45)));
    } else if (glyph == 13) {
        d = min(seg(p, vec2(-0.8, -0.3), vec2(-0.27, 0.35)), seg(p, vec2(-0.27, 0.35), vec2(0.27, -0.35)));
        d = min(d, seg(p, vec2(0.27, -0.35), vec2(0.8, 0.3)));
    } else if (glyph == 14) {
        d = seg(p, vec2(-0.8, -0.1), vec2(0.8, -0.1));
        d = min(d, abs(length(p - vec2(0.0, -0.1)) - 0.42) + step(p.y, -0.1) * 9.0);
        d = min(d, seg(p, vec2(-0.45, -0.1), vec2(-0.3, -0.4)));
        d = min(d, seg(p, vec2(0.45, -0.1), vec2(0.3, -0.4)));
    } else if (glyph == 15) {
        d = box(p - vec2(0.0, 0.25), vec2(0.45, 0.35));
        d = min(d, seg(p, vec2(-0.25, -0.1), vec2(-0.35, -0.75)));
        d = min(d, seg(p, vec2(0.25, -0.1), vec2(0.35, -0.75)));
        d = min(d, length(p - vec2(0.15, 0.3)) - 0.02);
    } else if (glyph == 16) {
        d = ring(p - vec2(0.0, 0.05), 0.32);
        for (int i = 0; i < 2; ++i) {
            float s = i == 0 ? -1.0 : 1.0;
            d = min(d, seg(p, vec2(0.3 * s, 0.0), vec2(0.75 * s, 0.35)));
            d = min(d, seg(p, vec2(0.3 * s, -0.1), vec2(0.7 * s, -0.6)));
        }
    } else if (glyph == 17) {
        d = abs(length(p - vec2(0.0, 0.3)) - 0.65) + step(0.3, p.y) * 9.0;
        d = min(d, length(p - vec2(0.0, -0.35)) - 0.05);
        d = min(d, seg(p, vec2(0.0, 0.3), vec2(0.0, -0.35)));
    } else if (glyph == 20) {
        d = box(p, vec2(0.6));
    } else if (glyph == 21) {
        d = box(p, vec2(0.28));
        for (int i = 0; i < 4; ++i) {
            vec2 q = vec2(i < 2 ? -1.0 : 1.0, (i == 0 || i == 2) ? -1.0 : 1.0);
            d = min(d, seg(p, q * 0.8, q * 0.45));
        }
    } else if (glyph == 22 || glyph == 23) {
        d = seg(p, vec2(0.0, 0.8), vec2(0.0, -0.8));
        vec2 q = vec2(abs(p.x), p.y);
        if (glyph == 23) {
            d = min(d, seg(q, vec2(0.2, 0.0), vec2(0.75, 0.0)));
            d = min(d, chevron(vec2(q.y, q.x), 0.75, 0.3, 0.3));
        } else {
            d = min(d, seg(p, vec2(-0.75, 0.0), vec2(-0.2, 0.0)));
            d = min(d, chevron(vec2(p.y, -p.x), 0.2, 0.3, 0.3));
        }
    } else if (glyph == 24) {
        d = ring(p, 0.45);
    } else if (glyph == 25) {
        d = min(ring(p - vec2(-0.32, 0.0), 0.36), ring(p - vec2(0.32, 0.0), 0.36));
    } else if (glyph == 26 || glyph == 27) {
        d = ring(p, 0.7);
        float s = glyph == 26 ? 1.0 : -1.0;
        d = min(d, ring(p, 0.3 + 0.1 * sin(t * 6.0 * s)));
        d = min(d, chevron(vec2(p.y, p.x * s), 0.55 * s, 0.0, 0.0));
    } else if (glyph == 28) {
        d = chevron(p, 0.55, 0.5, 0.5);
        d = min(d, seg(p, vec2(-0.55, -0.35), vec2(0.55, -0.35)));
        d = min(d, seg(p, vec2(0.0, 0.45), vec2(0.0, -0.35)));
    } else if (glyph == 29) {
        d = seg(p, vec2(-0.3, 0.0), vec2(0.75, 0.0));
        d = min(d, chevron(vec2(p.y, -p.x), -0.75, 0.35, 0.35));
        d = min(d, seg(p, vec2(-0.8, 0.3), vec2(-0.45, 0.3)));
        d = min(d, seg(p, vec2(-0.8, -0.3), vec2(-0.45, -0.3)));
    }
    return d;
}

void fragment() {
    if (class_mask || glyph == 0) {
        discard;
    }
    float k = pop >= 0.0 ? pop : 0.0;
    vec2 p = (vec2(UV.x, 1.0 - UV.y) * 2.0 - 1.0) / (1.0 + 0.25 * sin(k * 3.14159));
    float d = symbol(p);
    float w = 0.085;
    float core = 1.0 - smoothstep(w, w + 0.06, d);
    float halo = exp(-max(d - w, 0.0) * 9.0) * 0.35;
    vec3 c = mix(vec3(1.0), glyph_color.rgb, 0.25);
    float a = core + halo * (1.0 - core);
    c = mix(c, glyph_color.rgb, (1.0 - core) * 0.7);
    c *= 1.0 + 0.8 * k * (1.0 - k) * 4.0;
    a *= 1.0 - 0.55 * used;
    if (holo > 0.5) {
        float scan = 0.65 + 0.35 * sin(FRAGCOORD.y * 1.6 + t * 9.0);
        a *= 0.6 * scan;
        c = mix(c, holo_flash.rgb, holo_flash.a);
    }
    COLOR = vec4(c, a * COLOR.a);
}
