/*
 * Keeps one settings object, built on first use, which readers copy and the override changes in
 * place.
 */
#include "Render/G3DSettings.h"

namespace {
G3DSettings& Current()
{
	static G3DSettings settings;
	return settings;
}
}  // namespace

G3DSettings ReadRendererSettings()
{
	return Current();
}

void ClearFullScreenSetting()
{
	Current().fullScreen = false;
}

G3DSettings& RendererSettingsOverride()
{
	return Current();
}
