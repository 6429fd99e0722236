// Concentric rings moving outward over time, in the item's colour: a full-rect effect driven only by
// its parameters.
uniform float speed = 0.5;
uniform float count = 6.0;
uniform vec4 ring_color = vec4(1.0);

void fragment() {
    float d = length(UV - vec2(0.5)) * 2.0;
    float w = fract(d * count - TIME * speed);
    float a = smoothstep(0.0, 0.15, w) * (1.0 - smoothstep(0.35, 0.5, w)) * (1.0 - smoothstep(0.8, 1.0, d));
    COLOR = vec4(ring_color.rgb * COLOR.rgb, ring_color.a * a * COLOR.a);
}
