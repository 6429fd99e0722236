// A frosted panel: the picture behind it, blurred by reading a coarse level of the screen copy,
// brightened and tinted, with a lighter rim.
uniform vec4 tint = vec4(0.55, 0.75, 1.0, 0.35);
uniform float blur_lod = 3.0;
uniform vec2 size = vec2(100.0, 100.0);
uniform float rim = 2.0;

void fragment() {
    vec3 behind = textureLod(SCREEN_TEXTURE, SCREEN_UV, blur_lod).rgb;
    vec3 c = mix(behind * 1.15, tint.rgb, tint.a);
    vec2 px = UV * size;
    float edge = min(min(px.x, px.y), min(size.x - px.x, size.y - px.y));
    c += vec3(0.35) * (1.0 - smoothstep(0.0, rim, edge));
    COLOR = vec4(c, 1.0);
}
