// The menu backdrop's veil over the painting: a vignette that darkens toward `shade` at the edges,
// round on any screen shape (`aspect` is width / height), and an even wash of `shade` whose strength
// grows with `veil` (none at 0), so that panels read on a busy painting.
uniform float aspect = 1.7777778;
uniform float veil = 0.0;
uniform vec4 shade = vec4(0.0188, 0.0267, 0.0376, 1.0);

const float INNER = 0.3;   // of the half diagonal: the vignette starts here
const float OUTER = 1.0;   // and is at its full strength in the corners
const float EDGE = 0.86;   // its full strength

void fragment() {
    vec2 p = (UV - 0.5) * vec2(max(aspect, 0.0001), 1.0);
    float d = length(p) / length(vec2(max(aspect, 0.0001), 1.0) * 0.5);
    float vignette = EDGE * smoothstep(INNER, OUTER, d);
    float wash = clamp(veil, 0.0, 1.0);
    // The wash and the vignette darken together without going past full.
    float a = 1.0 - (1.0 - vignette) * (1.0 - wash);
    COLOR = vec4(shade.rgb, a);
}
