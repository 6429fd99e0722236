// The player's figure from its model pictures. Mask: R the primary colour's weight, G the
// secondary's, B dark detail, A coverage. Glow: R the rim, G the inner glow. The rim takes the
// figure's own glow colour when it has one, else a light primary; a soft light falls from the
// screen's up (given in the picture's frame), the beat brightens it, a change of mode flashes it
// white and the aurora cube carries a moving shimmer. Under the class mask: the player's class
// colour wherever the figure covers at least half a pixel.
render_mode unshaded;

uniform sampler2D mask_tex;
uniform sampler2D glow_tex;
uniform vec4 primary = vec4(0.184, 0.816, 0.439, 1.0);
uniform vec4 secondary = vec4(0.161, 0.902, 1.0, 1.0);
uniform bool rim_own = false;
uniform vec4 rim_color = vec4(0.0);
uniform float shimmer = 0.0;
uniform float flash = 0.0;
uniform float beat = 0.0;
uniform vec2 up = vec2(0.0, -1.0);
uniform float rim_energy = 1.0;

void fragment() {
    vec4 m = texture(mask_tex, UV);
    if (class_mask) {
        if (m.a < 0.5) {
            discard;
        }
        COLOR = vec4(1.0);
    } else {
        vec4 g = texture(glow_tex, UV);
        vec3 base = (primary.rgb * m.r + secondary.rgb * m.g) * (1.0 - 0.85 * m.b);
        vec2 p = UV - 0.5;
        float lit = clamp(0.5 + dot(p, normalize(up)) * 1.6, 0.0, 1.0);
        base *= 0.82 + 0.36 * lit;
        vec3 rim = rim_own ? rim_color.rgb : mix(primary.rgb, vec3(1.0), 0.45);
        vec3 inner = mix(secondary.rgb, vec3(1.0), 0.55);
        vec3 c = base + rim * g.r * 0.85 * rim_energy + inner * g.g * 0.9;
        if (shimmer > 0.0) {
            float band = sin((p.x - p.y) * 9.0 - TIME * 2.4);
            c += shimmer * smoothstep(0.82, 1.0, band) * 0.55 * mix(secondary.rgb, vec3(1.0), 0.5);
            c = mix(c, c.gbr, shimmer * 0.12 * (0.5 + 0.5 * sin(TIME * 0.9 + p.x * 4.0)));
        }
        c *= 1.0 + 0.22 * beat;
        c = mix(c, vec3(1.0), clamp(flash, 0.0, 1.0) * 0.75);
        COLOR = vec4(c, m.a);
    }
}
