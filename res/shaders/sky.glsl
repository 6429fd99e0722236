// The sky of a world without a far panorama: a vertical gradient from the top colour down to the
// horizon colour at `horizon` (a fraction of the view from the top), a soft glow along the horizon,
// faint drifting bands and a few twinkling stars that move with the level's scroll, all brightening on
// the beat. Below the horizon it settles into the horizon colour. Under the class mask it is the
// background: black.
uniform vec4 top_color = vec4(0.02, 0.03, 0.08, 1.0);
uniform vec4 horizon_color = vec4(0.1, 0.12, 0.2, 1.0);
uniform float horizon = 0.6;
uniform float time = 0.0;
uniform float scroll = 0.0;
uniform vec2 view = vec2(1280.0, 720.0);
uniform float pulse = 0.0;

float hash21(vec2 p) {
    p = fract(p * vec2(123.34, 456.21));
    p += dot(p, p + 45.32);
    return fract(p.x * p.y);
}

void fragment() {
    if (class_mask) {
        COLOR = vec4(0.0, 0.0, 0.0, 1.0);
    } else {
        float y = clamp(UV.y, 0.0, 1.0);
        float h = max(horizon, 0.05);
        float up = clamp(y / h, 0.0, 1.0);
        vec3 c = mix(top_color.rgb, horizon_color.rgb, up * up);
        // A glow hugging the horizon line.
        float glow = exp(-abs(y - h) * 14.0);
        c += horizon_color.rgb * glow * 0.35;
        // Slow bands drifting sideways with the level.
        vec2 px = vec2(UV.x * view.x + scroll * 10.0, y * view.y);
        float bands = sin(px.x * 0.004 + time * 0.05 + sin(px.y * 0.01 + time * 0.03) * 1.5);
        c += horizon_color.rgb * (0.04 * bands * (1.0 - up));
        // Stars in the upper sky, each on a 40 px cell.
        vec2 cell = floor((px + vec2(scroll * 20.0, 0.0)) / 40.0);
        vec2 in_cell = fract((px + vec2(scroll * 20.0, 0.0)) / 40.0) - 0.5;
        float seed = hash21(cell);
        float star = step(0.86, seed) * smoothstep(0.08, 0.0, length(in_cell - (vec2(hash21(cell + 7.0), hash21(cell + 3.0)) - 0.5) * 0.7));
        float twinkle = 0.6 + 0.4 * sin(time * (1.0 + seed * 3.0) + seed * 40.0);
        c += vec3(star * twinkle * (1.0 - up) * 0.7);
        if (y > h) {
            c = mix(c, horizon_color.rgb * 0.8, clamp((y - h) * 4.0, 0.0, 1.0));
        }
        COLOR = vec4(c * (1.0 + pulse), 1.0);
    }
}
