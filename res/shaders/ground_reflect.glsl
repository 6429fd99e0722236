// The main floor of shaders/ground that also mirrors the picture above the floor line into its body
// with strength reflection: the screen copy is read mirrored about edge_screen_y, blurred and fading
// with the depth below the line. Under the class mask the body paints the solid class colour and
// reflects nothing.
uniform vec4 edge_color = vec4(0.3, 0.9, 1.0, 1.0);
uniform vec4 body_color = vec4(0.14, 0.15, 0.22, 1.0);
uniform float beat = 0.0;
uniform vec2 view = vec2(1280.0, 720.0);
uniform float edge_screen_y = 0.0;
uniform float flip = 1.0;
uniform float halo_px = 22.0;
uniform bool halo_only = false;
uniform float reflection = 0.0;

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
    c += edge_color.rgb * 0.22 * exp(-depth / 26.0) * (1.0 + 0.8 * beat);
    float line = 1.0 - smoothstep(2.0, 3.5, depth);
    c = mix(c, edge_color.rgb * (1.0 + 0.5 * beat), line);
    return vec4(c, 1.0);
}

void fragment() {
    float d = edge_depth(view.y * SCREEN_PIXEL_SIZE.y / max(length(vec2(dFdx(UV.y), dFdy(UV.y))), 1e-6));
    if (class_mask) {
        COLOR = vec4(0.0, 1.0, 0.0, 1.0);
    } else {
        vec4 c = ground(d);
        if (reflection > 0.0 && d > 3.5) {
            // The screen copy's y may run either way against VERTEX.y: the derivatives say which.
            float dir = sign(dFdy(SCREEN_UV.y)) * sign(dFdy(VERTEX.y));
            // Target pixels below the floor line as the view's centre has it.
            float below = VERTEX.y - edge_screen_y / (view.y * SCREEN_PIXEL_SIZE.y);
            vec2 uv = vec2(SCREEN_UV.x, SCREEN_UV.y - dir * 2.0 * below * SCREEN_PIXEL_SIZE.y);
            float fade = exp(-d / 150.0) * step(0.0, uv.y) * step(uv.y, 1.0);
            vec3 seen = textureLod(SCREEN_TEXTURE, uv, clamp(d / 60.0, 0.0, 4.0)).rgb;
            c.rgb = mix(c.rgb, c.rgb + seen * 0.55, reflection * fade);
        }
        COLOR = c;
    }
}
