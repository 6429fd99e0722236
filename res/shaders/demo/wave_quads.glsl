// Instanced quads that sway with time: the vertex stage moves each instance by its custom value.
uniform float amplitude = 0.3;  // in quad heights: VERTEX is the unit quad before the instance transform

void vertex() {
    VERTEX.y += sin(TIME * 2.0 + INSTANCE_CUSTOM.x * 6.2831) * amplitude * INSTANCE_CUSTOM.y;
}

void fragment() {
    COLOR = texture(TEXTURE, UV) * COLOR;
}
