#pragma once
// The orbit camera of the battle field and the guild square: its per-frame glide of the
// current values towards the targets the input set.
void CameraUpdate();
// Builds the view and the projection from the camera state and stores projection x view
// as the renderer's view-projection; tells the sound listener when the view moved.
void CameraBuildViewProjection();
// Sets the camera's target look-at point, which it glides to; clamped to the field.
void CameraSetTarget(float x, float z);
