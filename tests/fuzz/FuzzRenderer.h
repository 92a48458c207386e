#pragma once
// Shared by the image drivers: one real renderer over a popup window (the
// display is Xvfb's in CI), error dialogs captured, and the device's texture modes varied
// per input so that every conversion and block choice of the loaders is reached.
#include <cstddef>
#include <cstdint>

#include "Render/Device/G3D.h"

// Makes the window, the renderer and its device once; fails the run without a device.
G3D& FuzzRenderer();
// Sets the texture modes, the size limit, square-only and the model-texture mark from the
// bits of a word; FuzzRestoreDevice puts back what the device reported.
void FuzzVaryDevice(std::uint32_t bits);
void FuzzRestoreDevice();
// Dialogs shown since the renderer was made.
int FuzzDialogCount();
// Makes the data folder the drivers write their images into, and the renderer.
void FuzzImageSetUp();
// A word of bits from the input (FNV-1a), so that the same input always takes the same
// device modes and load paths.
std::uint32_t FuzzInputHash(const std::uint8_t* data, std::size_t size);
