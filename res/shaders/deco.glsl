// A decoration row, blended normally: the grey atlas picture (straight alpha) coloured by its
// channel's colour. The row's colour data carries the channel (red × 32) and the row's alpha (green),
// so both are read from the vertex colour, untouched by the picture; a batched row's colour alpha is 0
// and must not clear the picture. Batched rows take their atlas rectangle from the instance's custom
// value; a grouped row's sprite is cut already. It brightens on the beat and with its group's pulse.
// Under the class mask it paints the decoration colour wherever it is at least half opaque.
uniform vec4 ch_colors[21];
uniform float beat = 0.0;
uniform float flash = 0.0;
uniform bool batched = true;
uniform float alpha_mul = 1.0;
uniform float energy = 1.0;

void vertex() {
    if (batched) {
        UV = INSTANCE_CUSTOM.xy + UV * INSTANCE_CUSTOM.zw;
    }
}

void fragment() {
    vec4 pic = texture(TEXTURE, UV);
    int ch = clamp(int(floor(VERTEX_COLOR.r * 32.0 + 0.5)), 0, 20);
    vec4 tint = ch_colors[ch];
    float a = clamp(pic.a * VERTEX_COLOR.g * tint.a * alpha_mul, 0.0, 1.0);
    if (class_mask) {
        if (a < 0.5) {
            discard;
        }
        COLOR = vec4(0.0, 0.0, 1.0, 1.0);
    } else {
        float lift = energy * (1.0 + 0.3 * beat + 0.8 * flash);
        COLOR = vec4(pic.rgb * tint.rgb * lift, a);
    }
}
