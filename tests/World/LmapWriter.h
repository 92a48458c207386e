#pragma once
// Writes map light files (".lmap") for the tests: a count followed by the records, every
// field little-endian in file order.
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

struct LmapRecord {
	std::uint32_t groupId = 0;
	std::uint32_t groupIndex = 0;
	std::uint8_t follower = 0;
	std::uint32_t pulseSteps = 0;
	std::uint32_t pulsePeriod = 0;
	float radiusStep = 0;
	float baseRadius = 0;
	float x = 0;
	float y = 0;
	float z = 0;
	std::uint8_t red = 0;
	std::uint8_t green = 0;
	std::uint8_t blue = 0;
	std::uint8_t alpha = 0;
	std::string textureName;  // at most 255 bytes
	std::uint8_t chase = 0;
	float onSeconds = 0;
	float offSeconds = 0;
	std::uint8_t startsLit = 0;
	std::uint32_t chaseMode = 0;
	std::uint8_t colourPulse = 0;
};

class LmapWriter {
public:
	// The file of the records; count replaces the record count written in front.
	static std::vector<std::uint8_t> Write(const std::vector<LmapRecord>& records,
		std::optional<std::uint32_t> count = std::nullopt)
	{
		LmapWriter w;
		w.U32(count.value_or(static_cast<std::uint32_t>(records.size())));
		for (const LmapRecord& r : records)
			w.Record(r);
		return w.bytes;
	}
	// The size of one record in the file.
	static std::size_t RecordSize(const LmapRecord& r) { return 57 + r.textureName.size(); }

private:
	void U8(std::uint8_t v) { bytes.push_back(v); }
	void U32(std::uint32_t v)
	{
		for (int i = 0; i < 4; ++i)
			bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
	}
	void F32(float v)
	{
		std::uint32_t bits = 0;
		std::memcpy(&bits, &v, 4);
		U32(bits);
	}
	void Record(const LmapRecord& r)
	{
		U32(r.groupId);
		U32(r.groupIndex);
		U8(r.follower);
		U32(r.pulseSteps);
		U32(r.pulsePeriod);
		F32(r.radiusStep);
		F32(r.baseRadius);
		F32(r.x);
		F32(r.y);
		F32(r.z);
		U8(r.red);
		U8(r.green);
		U8(r.blue);
		U8(r.alpha);
		U8(static_cast<std::uint8_t>(r.textureName.size()));
		bytes.insert(bytes.end(), r.textureName.begin(), r.textureName.end());
		U8(r.chase);
		F32(r.onSeconds);
		F32(r.offSeconds);
		U8(r.startsLit);
		U32(r.chaseMode);
		U8(r.colourPulse);
	}

	std::vector<std::uint8_t> bytes;
};
