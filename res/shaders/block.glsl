// Block cells and slab pieces from the world's atlas. Each instance's custom value is its tile's
// rectangle in the atlas (left, top, width, height as fractions), which the unit quad maps into. The
// glow pass tells where the rim is: the rim takes the level's line colour, brighter with the glow
// energy and on the beat, and the body is lifted a little. With holo at 1 the tile is a hologram
// (see-through, scan lines, flashing in holo_flash). Under the class mask every cell, hologram or
// not, paints the solid class colour where the tile is at least half opaque, and nothing elsewhere.
uniform sampler2D glow_tex;
uniform bool glow_on = false;  // a glow pass is bound
uniform vec4 rim_color = vec4(0.16, 0.9, 1.0, 1.0);
uniform float glow_energy = 1.3;
uniform vec3 body_lift = vec3(0.035, 0.04, 0.06);
uniform float beat = 0.0;
uniform float holo = 0.0;
uniform vec4 holo_flash = vec4(0.0);
uniform float t = 0.0;

void vertex() {
    // Mapped here so that the lights read the normal and specular maps at the tile too.
    UV = INSTANCE_CUSTOM.xy + UV * INSTANCE_CUSTOM.zw;
}

void fragment() {
    if (class_mask) {
        if (COLOR.a < 0.5) {
            discard;
        }
        COLOR = vec4(0.0, 1.0, 0.0, 1.0);
    } else {
        vec4 tile = COLOR;
        float rim = glow_on ? texture(glow_tex, UV).a : 0.0;
        vec3 rc = rim_color.rgb;
        vec3 body = tile.rgb + body_lift * (1.0 - rim);
        float lum = max(max(tile.r, tile.g), tile.b);
        vec3 c = mix(body, rc * (0.5 + 0.5 * lum), rim * 0.85);
        c += rc * rim * rim * glow_energy * (0.15 + 0.45 * beat);
        if (holo > 0.5) {
            float scan = 0.7 + 0.3 * sin(VERTEX.y * 1.3 - t * 7.0);
            float flicker = 0.9 + 0.1 * sin(t * 23.0 + VERTEX.x * 0.05);
            float a = (0.18 + 0.55 * rim) * scan * flicker;
            vec3 h = mix(rc, c, 0.4) + holo_flash.rgb * holo_flash.a;
            COLOR = vec4(h, tile.a * clamp(a + 0.6 * holo_flash.a, 0.0, 1.0));
        } else {
            COLOR = vec4(c, tile.a);
        }
    }
}
