// The play scene's full-screen background: a vertical wash from the level's background colour toward
// its line colour near the floor, with faint lines that scroll with the camera and brighten on the
// beat. Drawn only while its layer is shown.
uniform vec4 col_bg = vec4(0.02, 0.06, 0.05, 1.0);
uniform vec4 col_line = vec4(0.21, 0.84, 0.95, 1.0);
uniform vec2 view = vec2(1280.0, 720.0);
uniform float scroll = 0.0;
uniform float time = 0.0;
uniform float pulse = 0.0;

void fragment() {
    float h = clamp(UV.y, 0.0, 1.0);
    vec3 c = mix(col_bg.rgb, col_line.rgb, 0.12 * h * h);
    float x = UV.x * view.x + scroll + time * 4.0;
    float lines = 1.0 - smoothstep(0.0, 1.5, abs(mod(x, 160.0) - 80.0) - 78.0);
    c += col_line.rgb * lines * (0.025 + pulse);
    COLOR = vec4(c + pulse, 1.0) * vec4(1.0, 1.0, 1.0, COLOR.a);
}
