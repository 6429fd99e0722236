// The glow past a block cell's open sides, added behind the blocks in the rim colour. The quad grows
// by REACH cells on every side; the glow pass at the nearest point of the tile's edge gives the
// glow's strength there (a joined side carries no rim), and the glow falls off with the distance
// beyond it. Beside a joined side nothing is drawn, so neighbours' glows never add up at a seam.
// Without a glow pass nothing is drawn.
render_mode blend_add, unshaded;

uniform sampler2D glow_tex;
uniform bool glow_on = false;
uniform vec4 rim_color = vec4(0.16, 0.9, 1.0, 1.0);
uniform float cell_px = 64.0;
uniform float beat = 0.0;

const float REACH = 0.375;  // of the piece, on each side

void vertex() {
    VERTEX = VERTEX * (1.0 + 2.0 * REACH) - REACH;
    UV = INSTANCE_CUSTOM.xy + VERTEX * INSTANCE_CUSTOM.zw;
}

void fragment() {
    if (!glow_on || class_mask) {
        discard;
    }
    vec2 local = (UV - INSTANCE_CUSTOM.xy) / max(INSTANCE_CUSTOM.zw, vec2(1e-6));
    vec2 inside = clamp(local, 0.0, 1.0);
    float d = length((local - inside) * cell_px);
    float edge = texture(glow_tex, INSTANCE_CUSTOM.xy + inside * INSTANCE_CUSTOM.zw).a;
    // How open the side a fragment lies beyond is: the rim at that side's middle.
    if (local.x < 0.0 || local.x > 1.0) {
        edge *= texture(glow_tex, INSTANCE_CUSTOM.xy + vec2(inside.x, 0.5) * INSTANCE_CUSTOM.zw).a;
    }
    if (local.y < 0.0 || local.y > 1.0) {
        edge *= texture(glow_tex, INSTANCE_CUSTOM.xy + vec2(0.5, inside.y) * INSTANCE_CUSTOM.zw).a;
    }
    float reach = REACH * cell_px;
    float fall = exp(-d / (0.35 * reach)) * (1.0 - smoothstep(0.45 * reach, reach, d));
    COLOR = vec4(rim_color.rgb, edge * fall * (0.8 + 0.5 * beat));
}
