#pragma once
// Materials of the 3D models: one material (texture, blend mode, addressing, colours) and
// the reference-counted material set a visual object draws its mesh with, with its frame
// table from animation key to material (animated texture lists, per-key materials) and its
// chain of team-colour variants.
#include <cstdint>

class G3DTexture;
class G3DXFile;

struct G3DMaterial {
	G3DTexture* texture = nullptr;  // not owned (the texture cache's)
	std::uint32_t flags = 0;        // bits 0-7 blend mode; 0x10000/0x20000 U wrap/mirror;
	                                // 0x40000/0x80000 V wrap/mirror; 0x100000 tinted
	std::uint32_t colour1 = 0xFFFFFFFF;
	std::uint32_t colour3 = 0;
	std::uint32_t colour4 = 0;
	float power = 0.0f;
	std::uint32_t colour2 = 0xFFFFFFFF;  // multiplied with the object colour; its alpha is the material's

	std::uint32_t BlendMode() const { return flags & 0xFF; }
	// Sets the device state for drawing with this material (mode 1: its own blend mode).
	void Activate(std::uint32_t mode);
};

class G3DMaterialSet {
public:
	// One default material, no table, reference count 0, no chain links.
	G3DMaterialSet();
	~G3DMaterialSet();
	G3DMaterialSet(const G3DMaterialSet&) = delete;
	G3DMaterialSet& operator=(const G3DMaterialSet&) = delete;

	// The GX material-list chunk; false for a malformed one.
	bool ReadChunk(G3DXFile& reader);
	// An animated texture list (".ifl"); false when it cannot be read.
	bool LoadIFL(const char* fileName);
	void SetTexture(G3DTexture* texture);
	void SetColours(const std::uint32_t* c2, const std::uint32_t* c1, const std::uint32_t* c3, const std::uint32_t* c4);
	void SetColour(std::uint32_t colour);
	void SetBlendMode(std::uint32_t mode, std::uint32_t n);
	void SetBlendModeAll(std::uint32_t mode);
	void SetWrap();
	// Wrapped rule (key modulo the table), or the array start.
	G3DMaterial* GetFrameMaterial(std::int32_t key);
	// Clamped rule (the table entry below frameCount, else material 0).
	std::uint8_t GetBlendMode(std::int32_t key) const;
	bool IsTinted(std::int32_t key) const;
	std::uint32_t GetColour(std::int32_t key) const;
	void ActivateFrame(std::int32_t key);
	// First rule: frame-table entry 0 when the table is non-empty, else material 0; null
	// without materials.
	const G3DMaterial* FirstMaterial() const;
	void CopyFrom(const G3DMaterialSet& source);
	void SetMaterials(const G3DMaterial* array, std::uint32_t n);
	void MergeDuplicates();
	// True when every frame-table entry names one of the set's materials; a reader or builder
	// refuses a set that fails.
	bool IsValid() const;

	std::uint32_t count = 0;
	G3DMaterial* materials = nullptr;  // owned, count entries
	std::uint32_t frameCount = 0;
	std::uint32_t* frameTable = nullptr;  // owned, frameCount entries
	std::uint32_t refCount = 0;
	G3DMaterialSet* nextVariant = nullptr;
	G3DMaterialSet* prevVariant = nullptr;

private:
	void FreeMaterials();
	void DropTable();
	// Drops the table and every material but the first (a default one when there is none).
	void KeepOneMaterial();
	// Clamped rule; null without materials.
	const G3DMaterial* ClampedMaterial(std::int32_t key) const;
};
