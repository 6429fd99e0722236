// Spikes from the common hazard atlas. Each instance's custom value is its tile's rectangle in the
// atlas (left, top, width, height as fractions), which the unit quad maps into. The glow pass is a
// soft halo in the hazard colour around the tile's triangle; it breathes slowly over t so that the
// spikes read as live. With holo at 1 the spike is a hologram (see-through, scan lines, flashing in
// holo_flash). Under the class mask every spike, hologram or not, paints the hazard class colour where
// the tile is at least half opaque, and nothing elsewhere.
uniform sampler2D glow_tex;
uniform float t = 0.0;
uniform float holo = 0.0;
uniform vec4 holo_flash = vec4(0.0);

void vertex() {
    UV = INSTANCE_CUSTOM.xy + UV * INSTANCE_CUSTOM.zw;
}

void fragment() {
    vec4 tile = COLOR;
    if (class_mask) {
        if (tile.a < 0.5) {
            discard;
        }
        COLOR = vec4(1.0, 0.0, 0.0, 1.0);
    } else {
        vec4 glow = texture(glow_tex, UV);
        float breath = 0.75 + 0.25 * sin(t * 3.1416);
        float ga = glow.a * breath * (1.0 - tile.a);
        float a = tile.a + ga;
        vec3 c = a > 0.0 ? (tile.rgb * tile.a + glow.rgb * ga) / a : tile.rgb;
        if (holo > 0.5) {
            float scan = 0.7 + 0.3 * sin(VERTEX.y * 1.3 - t * 7.0);
            float flicker = 0.9 + 0.1 * sin(t * 23.0 + VERTEX.x * 0.05);
            vec3 h = mix(glow.rgb, c, 0.5) + holo_flash.rgb * holo_flash.a;
            COLOR = vec4(h, a * clamp(0.45 * scan * flicker + 0.5 * holo_flash.a, 0.0, 1.0));
        } else {
            COLOR = vec4(c, a);
        }
    }
}
