#pragma once
// The plain geometry of the shadow map and of the object pick: the light's projection and
// view, the smoothed fitting of the shadow casters' extent and its crop, and the pick
// rectangle kept clear of the HUD panels. No device, no renderer state.

// The light's orthographic projection: 20 world units across, 200 deep.
void ShadowLightProjection(float out[16]);
// A look-at view from eye to focus with the up vector, the third row the forward axis.
// With the projection's negative depth scale, the third row of the product points back
// toward the eye: a face turned toward the light has a positive normal part along it.
void ShadowLightView(float out[16], const float eye[3], const float focus[3], const float up[3]);

// The four smoothed bounds (min x, min y, max x, max y, target pixels) grown or shrunk by
// this frame's caster extent with a hysteresis of SHADOW_HYSTERESIS: a caster moving by
// less changes nothing. The first call (started false) takes the extent as it is.
constexpr float SHADOW_HYSTERESIS = 50.0f;
void SmoothShadowBounds(float bounds[4], bool& started, const float casterMax[4], const float casterMin[4]);

// The crop that fits the smoothed bounds into 90 % of a width x height target. An axis
// whose extent is below one pixel (a single point-like caster, or none) keeps the light's
// plain projection on that axis instead of dividing by nothing.
void ShadowCrop(float out[16], const float bounds[4], float width, float height);

// Limits a pick rectangle (x1, y1, x2, y2, inclusive pixels, x1 <= x2, y1 <= y2) so that it
// meets none of the boxes (four floats each, the same form): for each box it meets, the
// rectangle becomes the largest of the pieces left of, right of, above and below the box.
// False when nothing is left (the rectangle lies inside a box).
bool LimitPickRect(float rect[4], const float* boxesBegin, const float* boxesEnd);
