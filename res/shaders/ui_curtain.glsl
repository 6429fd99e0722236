// The navigation curtain: a slanted sheet in the dark base that sweeps in from the left as progress
// rises and leaves to the right as reveal rises, its leading and trailing edges glowing from the warm
// sun colour into the accent. Nothing at progress 0, everything covered at progress 1 with reveal 0.
uniform vec4 base = vec4(0.047, 0.067, 0.094, 1.0);
uniform vec4 accent = vec4(0.949, 0.769, 0.553, 1.0);
uniform vec4 accent2 = vec4(0.663, 0.757, 0.871, 1.0);
uniform vec4 sun_mid = vec4(1.0, 0.478, 0.239, 1.0);
uniform float edge_energy = 1.0;
uniform float progress = 0.0;
uniform float reveal = 0.0;
uniform vec2 rect_size = vec2(1280.0, 720.0);

const float SLANT = 0.28;  // of the height, how far the edge leans
const float GLOW = 0.10;   // of the width, the glow's reach from an edge

void fragment() {
    float aspect = rect_size.x / max(rect_size.y, 1.0);
    vec2 uv = UV;
    // Position across the sweep: 0 at the left of the top .. 1 past the right of the bottom.
    float x = (uv.x * aspect + (1.0 - uv.y) * SLANT) / (aspect + SLANT);
    float span = 1.0 + 2.0 * GLOW;
    float front = -GLOW + progress * span;  // covered left of it
    float back = -GLOW + reveal * span;     // and right of this
    float px = 1.0 / (rect_size.x + rect_size.y * SLANT);
    float cover = smoothstep(front + px, front - px, x) * smoothstep(back - px, back + px, x);

    // The sheet: the base, a shade lighter towards its middle, with faint slanted streaks.
    vec2 c = uv - vec2(0.5);
    vec3 sheet = mix(base.rgb * 1.25, base.rgb * 0.8, smoothstep(0.0, 0.6, length(c)));
    sheet = mix(sheet, accent2.rgb * 0.22, 0.12 * (1.0 - uv.y));
    float streak = 0.5 + 0.5 * sin((x * (aspect + SLANT)) * 38.0);
    sheet += accent2.rgb * 0.025 * smoothstep(0.85, 1.0, streak);

    // Edge light, inside the sheet near the moving edges and as a glow ahead of the front.
    float moving_front = step(0.001, progress) * (1.0 - step(0.999, progress));
    float moving_back = step(0.001, reveal) * (1.0 - step(0.999, reveal));
    float df = abs(x - front) / GLOW;
    float db = abs(x - back) / GLOW;
    float lf = exp(-df * 2.2) * moving_front;
    float lb = exp(-db * 2.2) * moving_back;
    float line_f = exp(-abs(x - front) / (px * 2.5)) * moving_front;
    float line_b = exp(-abs(x - back) / (px * 2.5)) * moving_back;
    vec3 warm = mix(sun_mid.rgb, accent.rgb, uv.y);
    float energy = edge_energy;
    vec3 col = sheet + warm * (lf + lb) * 0.7 * energy;
    col = mix(col, mix(warm, vec3(1.0), 0.35), clamp((line_f + line_b) * 0.9 * energy, 0.0, 1.0) * cover);

    // The glow also falls a little beyond the sheet's edges, onto the screen.
    float halo = (exp(-df * 3.0) * moving_front + exp(-db * 3.0) * moving_back) * 0.65 * energy;
    float a = max(cover, clamp(halo, 0.0, 1.0) * (1.0 - cover));
    vec3 out_col = cover > 0.0 ? col : warm;
    out_col = mix(warm, col, cover / max(a, 0.0001));
    COLOR = vec4(out_col, a);
}
