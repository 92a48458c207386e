/*
 * Copies the client's Config record into a G3DSettings value, so later changes to Config reach the
 * renderer only when it reads again, and clears Config's full-screen flag.
 */
#include "Render/Device/G3DSettings.h"

#include "Core/Data/ClientConfig.h"

G3DSettings ReadRendererSettings()
{
	G3DSettings settings;
	settings.filtering = Config.filtering;
	settings.specialEffect = Config.specialEffect;
	settings.shadowDetail = Config.shadowDetail;
	settings.highTexture = Config.highTexture;
	settings.fullScreen = Config.fullScreen;
	settings.refreshRate = Config.refreshRate;
	settings.font.assign(Config.font.Data(), Config.font.Data() + Config.font.Count());
	return settings;
}

void ClearFullScreenSetting()
{
	Config.fullScreen = false;
}
