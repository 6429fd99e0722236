// The play view's steady vignette: corners darkened by `vignette` (0 none), round on any screen shape
// (`view` in px). Nothing under the class mask, whose background must stay black and its classes
// flat.
uniform float vignette = 0.32;
uniform vec2 view = vec2(1280.0, 720.0);

void fragment() {
    if (class_mask) {
        discard;
    }
    float aspect = view.x / max(view.y, 1.0);
    vec2 p = (UV - 0.5) * vec2(aspect, 1.0);
    float d = length(p) / length(vec2(aspect, 1.0) * 0.5);  // 1 in the corners
    float a = clamp(vignette, 0.0, 1.0) * smoothstep(0.45, 1.05, d);
    COLOR = vec4(0.0, 0.0, 0.012, a);
}
