// The floor, a corridor's raised floor or its ceiling: a body in body_color under a glowing edge in
// edge_color along the rectangle's top (flip 1) or bottom (flip -1), the edge brighter on the beat.
// Distances from the edge are taken along the rectangle in view pixels (of a view of size view); the
// edge's screen height edge_screen_y is for the mirrored floor. With halo_only only the soft glow that
// spreads halo_px away from the edge is drawn. Under the class mask bodies paint the solid class colour and halos nothing.
uniform vec4 edge_color = vec4(0.3, 0.9, 1.0, 1.0);
uniform vec4 body_color = vec4(0.14, 0.15, 0.22, 1.0);
uniform float beat = 0.0;
uniform vec2 view = vec2(1280.0, 720.0);
uniform float edge_screen_y = 0.0;
uniform float flip = 1.0;
uniform float halo_px = 22.0;
uniform bool halo_only = false;
uniform float reflection = 0.0;  // mirrors only in ground_reflect; every ground material takes it

// View pixels from the edge, positive into the body.
// Along the rectangle's own height, so that a turned camera tilts the edge with the rectangle; span
// is the view pixels one UV unit covers (derivatives exist in the fragment stage only).
float edge_depth(float span) {
    float from_top = UV.y * span, from_bottom = (1.0 - UV.y) * span;
    // A halo lies outside its edge, a body inside it.
    if (halo_only) {
        return flip > 0.0 ? -from_bottom : -from_top;
    }
    return flip > 0.0 ? from_top : from_bottom;
}

vec4 ground(float d) {
    if (halo_only) {
        float a = abs(d);
        float glow = exp(-a / (0.32 * halo_px)) * (1.0 - smoothstep(0.55 * halo_px, halo_px, a));
        return vec4(edge_color.rgb, glow * (0.45 + 0.35 * beat));
    }
    float depth = max(d, 0.0);
    vec3 c = body_color.rgb * (1.0 - 0.45 * smoothstep(0.0, 420.0, depth));
    // A glow soaking into the body below the edge, and the bright edge line itself.
    c += edge_color.rgb * 0.22 * exp(-depth / 26.0) * (1.0 + 0.8 * beat);
    float line = 1.0 - smoothstep(2.0, 3.5, depth);
    c = mix(c, edge_color.rgb * (1.0 + 0.5 * beat), line);
    return vec4(c, 1.0);
}

void fragment() {
    float d = edge_depth(view.y * SCREEN_PIXEL_SIZE.y / max(length(vec2(dFdx(UV.y), dFdy(UV.y))), 1e-6));
    if (class_mask) {
        if (halo_only) {
            discard;
        }
        COLOR = vec4(0.0, 1.0, 0.0, 1.0);
    } else {
        COLOR = ground(d);
    }
}
