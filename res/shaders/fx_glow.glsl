// An additive glow: the picture (the shared radial glow) in the item's tint, times energy. The
// figure's halo, the death flash and the objects' sparks. Nothing under the class mask, where glows
// would blend class colours.
render_mode blend_add, unshaded;

uniform float energy = 1.0;

void fragment() {
    if (class_mask) {
        discard;
    }
    COLOR.rgb *= energy;
}
