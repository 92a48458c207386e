#pragma once
// Baked key-frame animation: one matrix per stored pose and a table from animation key to
// matrix, shared by a frame and its clones; and the keyframe tracks of the oldest model
// files, which are baked into one matrix per frame number when they are read.
#include <cstdint>

#include "Render/Scene/G3DMatrix.h"

class G3DXFile;

class G3DAnimation {
public:
	// The most matrices a 16-bit index table can reach.
	static constexpr std::uint32_t MAX_MATRICES = 65536;
	// The most keys a table may have: bounds the memory a model file can ask for.
	static constexpr std::uint32_t MAX_KEYS = 65536;

	G3DAnimation() = default;
	~G3DAnimation();
	G3DAnimation(const G3DAnimation&) = delete;
	G3DAnimation& operator=(const G3DAnimation&) = delete;

	// Copies the matrix of a key to out: a key at or beyond keyCount becomes key modulo
	// keyCount with wrap, else keyCount - 1; a negative key is key 0. False, out untouched,
	// without matrices, without a table or for a null out.
	bool GetMatrix(std::int32_t key, float* out, bool wrap) const;
	// keyCount = matrixCount = n, new identity matrices and an identity table. Nothing for 0;
	// false, and nothing changed, for more than MAX_MATRICES.
	bool Resize(std::uint32_t n);
	// Replaces the table with keys entries; false, and nothing changed, when an entry does not
	// name one of the matrices or there are more than MAX_KEYS.
	bool SetIndexTable(const std::uint16_t* table, std::uint32_t keys);
	// The baked-animation chunk of a model file (0x0009, 0x0011, 0x0016); false for a
	// malformed one.
	bool ReadChunk(G3DXFile& reader);

	std::uint32_t keyCount = 0;
	G3DMatrix16* matrices = nullptr;  // owned, matrixCount
	std::int32_t refCount = 0;
	std::uint32_t matrixCount = 0;
	std::uint16_t* indexTable = nullptr;  // owned, keyCount; every entry below matrixCount
};

// One key of a track: its frame number and four values (x, y, z, w of a rotation; x, y, z
// and an unread fourth value of a scale or position).
struct G3DTrackKey {
	std::uint32_t frame = 0;
	float value[4] = {};
};

// A keyframe track of the oldest frame kind, only while its frame is read.
class G3DTrack {
public:
	static constexpr std::uint32_t ROTATION = 0;
	static constexpr std::uint32_t SCALE = 1;
	static constexpr std::uint32_t POSITION = 2;

	G3DTrack() = default;
	~G3DTrack() { delete[] keys; }
	G3DTrack(const G3DTrack&) = delete;
	G3DTrack& operator=(const G3DTrack&) = delete;

	// Replaces the keys by copies of n given ones.
	void SetKeys(const G3DTrackKey* source, std::uint32_t n);
	// The four values of the key whose frame number equals frame; the last key's when a key
	// above frame comes first or none matches. Nothing without keys.
	void Lookup(std::uint32_t frame, float out[4]) const;
	// The keyframe-track chunk of a model file; false for a malformed one.
	bool ReadChunk(G3DXFile& reader);

	std::uint32_t kind = 3;
	std::uint32_t keyCount = 0;
	G3DTrackKey* keys = nullptr;  // owned
	std::uint32_t lastFrame = 0;
};
