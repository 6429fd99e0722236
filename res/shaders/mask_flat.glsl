// The flat class material: the item draws as it is while the class mask is off. Under the mask it
// paints its class colour, opaque, wherever it covers at least half a pixel's alpha, and nothing
// elsewhere, so soft edges and faint strokes never leave a blend of two class colours.
uniform vec4 mask_color = vec4(1.0);

void fragment() {
    if (class_mask) {
        if (COLOR.a < 0.5) {
            discard;
        }
        COLOR = vec4(mask_color.rgb, 1.0);
    }
}
