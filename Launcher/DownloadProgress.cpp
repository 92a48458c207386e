/*
 * Turns raw byte counts into the speed text, size text and bar position of a download, using whole
 * kilobytes cut downwards.
 */
#include "DownloadProgress.h"

std::wstring FormatSpeed(std::uint32_t bytesInWindow)
{
	// Exactly 1024 shows as "1024 Byte/s", while 1025 shows as "1 KB/s".
	if (bytesInWindow > 1024) return std::to_wstring(static_cast<int>(bytesInWindow / 1024)) + L" KB/s";
	return std::to_wstring(static_cast<int>(bytesInWindow)) + L" Byte/s";
}

std::wstring FormatSize(std::uint32_t bytesDone, std::uint32_t total)
{
	return std::to_wstring(static_cast<int>(bytesDone / 1024)) + L" KB / " + std::to_wstring(static_cast<int>(total / 1024)) + L" KB";
}

int BarPosition(int low, int high, std::uint32_t total, std::uint32_t done)
{
	if (total == 0) return 0;
	// A range of 0 to 100 with 1024 of 4096 bytes done gives 25.
	return static_cast<int>(static_cast<double>(high - low) / static_cast<double>(total) * static_cast<double>(done));
}
