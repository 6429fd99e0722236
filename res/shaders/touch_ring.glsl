// A ring that widens from a third of the quad to its edge and fades out as k runs from 0 to 1: the
// confirmation of a press, and the death ring. Nothing under the class mask.
render_mode blend_add, unshaded;

uniform float k = 0.0;
uniform vec4 ring_color = vec4(1.0);
uniform float energy = 1.0;

void fragment() {
    if (class_mask) {
        discard;
    }
    float r = length(UV - 0.5) * 2.0;
    float radius = mix(0.34, 0.9, k);
    float w = mix(0.07, 0.035, k);
    float d = abs(r - radius);
    float band = 1.0 - smoothstep(w * 0.5, w, d);
    float halo = exp(-d * 16.0) * 0.4;
    float fade = 1.0 - k;
    float a = clamp((band + halo) * fade * (2.0 - fade), 0.0, 1.0);
    COLOR = vec4(ring_color.rgb * energy, a * COLOR.a);
}
