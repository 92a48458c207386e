#pragma once
// The orbit camera of the battle field and the guild square: its per-frame glide of the
// current values towards the targets the input set.
void CameraUpdate();
