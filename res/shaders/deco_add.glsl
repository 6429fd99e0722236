// A decoration row added to what lies behind it (glows, beams): the grey atlas picture coloured by its
// channel, read as in shaders/deco. Under the class mask it draws nothing: added colour over another
// class would make a false class colour (blue over green reads as the coins' cyan).
render_mode blend_add;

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
    if (class_mask) {
        discard;
    }
    vec4 pic = texture(TEXTURE, UV);
    int ch = clamp(int(floor(VERTEX_COLOR.r * 32.0 + 0.5)), 0, 20);
    vec4 tint = ch_colors[ch];
    float a = clamp(pic.a * VERTEX_COLOR.g * tint.a * alpha_mul, 0.0, 1.0);
    float lift = energy * (1.0 + 0.4 * beat + 1.0 * flash);
    COLOR = vec4(pic.rgb * tint.rgb * lift, a);
}
