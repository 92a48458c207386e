#pragma once
// What the renderer reads of the orbit camera's last view build: the stored view
// direction and the camera-facing billboard bases. The bases are made from the direction
// of the build before (they trail the camera by one build), as the camera's build does
// them. Main thread only.

// The view direction of the last build (x, y, z unit length, w 0).
void CameraGetDirection(float out[4]);
// The reverse of that direction (pointing from the scene back to the camera).
void CameraGetReverseDirection(float out[4]);
// An identity matrix whose upper-left 3 x 3 holds basis 1 (fully camera-facing), basis 2
// (turned only about the world x axis) or basis 3 (upright, turned only about the vertical
// axis), as columns X, Y, Z: a local point p maps to p.x X + p.y Y + p.z Z.
void GetBillboardMatrix(float out[16]);
void GetBillboardMatrix2(float out[16]);
void GetBillboardMatrix3(float out[16]);
// The last steps of a view build: the bases from the previously stored direction, then
// direction (normalised here; a zero vector keeps the old one) becomes the stored one.
void CameraStoreViewDirection(const float direction[4]);
