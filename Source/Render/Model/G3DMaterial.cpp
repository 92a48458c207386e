#include "Render/Model/G3DMaterial.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Core/Shell/ErrorDialog.h"
#include "Render/Device/G3D.h"
#include "Render/Device/G3DHelpers.h"
#include "Render/Device/G3DMessages.h"
#include "Render/Images/G3DDataFile.h"
#include "Render/Images/G3DTexture.h"

namespace {

// Sampler addressing as Direct3D 9 numbers it (D3DTEXTUREADDRESS).
constexpr std::uint32_t ADDRESS_WRAP = 1;
constexpr std::uint32_t ADDRESS_MIRROR = 2;
constexpr std::uint32_t ADDRESS_CLAMP = 3;

constexpr std::uint32_t BLEND_MASK = 0xFF;
constexpr std::uint32_t U_WRAP = 0x10000;
constexpr std::uint32_t U_MIRROR = 0x20000;
constexpr std::uint32_t V_WRAP = 0x40000;
constexpr std::uint32_t V_MIRROR = 0x80000;
constexpr std::uint32_t TINTED = 0x100000;
constexpr std::uint32_t UV_WRAP = U_WRAP | V_WRAP;

// The blend mode an untextured colour with some transparency needs.
constexpr std::uint32_t BLEND_ALPHA = 2;

// Limits of an animated texture list: the frame table and the distinct files it names.
constexpr std::uint32_t IFL_MAX_FRAMES = 256;
constexpr std::uint32_t IFL_MAX_FILES = 256;
// A line holds at most this many bytes before its line feed; a name as long is refused.
constexpr size_t IFL_LINE_LIMIT = 255;
constexpr size_t IFL_NAME_LIMIT = 256;
// The texture flags of list textures: linear filtering both ways.
constexpr std::uint32_t IFL_TEXTURE_FLAGS = 0x3000;
// Text-table slots of the list-limit messages.
constexpr int TEXT_TOO_MANY_FRAMES = 1008;
constexpr int TEXT_TOO_MANY_FILES = 1009;

void SetBlendBits(G3DMaterial& material, std::uint32_t mode)
{
	material.flags = (material.flags & ~BLEND_MASK) | (mode & BLEND_MASK);
}

// A colour with transparency drawn on an opaque material would show opaque: such a
// material takes alpha blending.
void BlendForAlpha(G3DMaterial& material, std::uint32_t colour)
{
	if ((colour >> 24) != 0xFF && material.BlendMode() == 0)
		SetBlendBits(material, BLEND_ALPHA);
}

bool ContainsBmpSuffix(const std::string& name) { return FindNoCase(name.c_str(), ".bmp") != nullptr; }

// Textures of a list are looked for by their base name in the data folders only: a name
// with folders in front (even ones that climb out of the game folder) never opens a path of
// its own.
std::string BaseNameOf(const std::string& name)
{
	const size_t cut = name.find_last_of("\\/");
	return cut == std::string::npos ? name : name.substr(cut + 1);
}

void ShowListLimit(int slot)
{
	std::wstring text = RendererTextSlot(slot);
	if (text.empty())
		text = slot == TEXT_TOO_MANY_FRAMES ? L"The texture list has more than 256 frames."
		                                    : L"The texture list names more than 256 files.";
	ShowErrorDialog(text.c_str());
}

// Reads one line of at most limit bytes into line (without its line feed). A longer line
// is consumed whole and reported through tooLong. False at the end of the file.
bool ReadListLine(std::FILE* file, std::string& line, bool& tooLong)
{
	line.clear();
	tooLong = false;
	int c = std::fgetc(file);
	if (c == EOF)
		return false;
	while (c != EOF && c != '\n') {
		if (line.size() < IFL_LINE_LIMIT)
			line.push_back(static_cast<char>(c));
		else
			tooLong = true;
		c = std::fgetc(file);
	}
	return true;
}

}  // namespace

// ---- one material ----

void G3DMaterial::Activate(std::uint32_t mode)
{
	G3D* renderer = RendererInstance;
	if (renderer == nullptr)
		return;
	const bool bindTexture = renderer->texturesEnabled && texture != nullptr;

	// Only the texture binding can have changed behind a material that is still current.
	if (renderer->lastMaterial != this) {
		renderer->lastMaterial = this;
		const std::uint32_t own = BlendMode();
		renderer->SetBlendMode(mode == 1 ? own : mode);
		renderer->SetAddressU((flags & U_WRAP) != 0 ? ADDRESS_WRAP : (flags & U_MIRROR) != 0 ? ADDRESS_MIRROR : ADDRESS_CLAMP);
		renderer->SetAddressV((flags & V_WRAP) != 0 ? ADDRESS_WRAP : (flags & V_MIRROR) != 0 ? ADDRESS_MIRROR : ADDRESS_CLAMP);
		renderer->SetAlphaBlend(mode != 1 || own != 0);
	}
	if (bindTexture)
		texture->Activate();
	else
		renderer->ClearTexture();
}

// ---- the set ----

G3DMaterialSet::G3DMaterialSet() : count(1), materials(new G3DMaterial[1]) {}

G3DMaterialSet::~G3DMaterialSet()
{
	FreeMaterials();
	if (prevVariant != nullptr)
		prevVariant->nextVariant = nextVariant;
	if (nextVariant != nullptr)
		nextVariant->prevVariant = prevVariant;
	prevVariant = nullptr;
	nextVariant = nullptr;
}

void G3DMaterialSet::FreeMaterials()
{
	delete[] materials;
	materials = nullptr;
	count = 0;
	DropTable();
}

void G3DMaterialSet::DropTable()
{
	delete[] frameTable;
	frameTable = nullptr;
	frameCount = 0;
}

void G3DMaterialSet::KeepOneMaterial()
{
	DropTable();
	if (count == 1)
		return;
	G3DMaterial first = materials != nullptr ? materials[0] : G3DMaterial();
	delete[] materials;
	materials = new G3DMaterial[1];
	materials[0] = first;
	count = 1;
}


bool G3DMaterialSet::IsValid() const
{
	if (count != 0 && materials == nullptr)
		return false;
	if (frameCount != 0 && frameTable == nullptr)
		return false;
	for (std::uint32_t i = 0; i < frameCount; ++i) {
		if (frameTable[i] >= count)
			return false;
	}
	return true;
}

bool G3DMaterialSet::LoadIFL(const char* fileName)
{
	// A failed load leaves a set without materials.
	FreeMaterials();
	if (fileName == nullptr)
		return false;
	std::FILE* file = RendererOpenDataFileA(fileName, "rt");
	if (file == nullptr)
		return false;

	std::vector<std::string> names;
	std::vector<std::uint32_t> table;
	std::string line;
	bool tooLong = false;
	bool stop = false;
	while (!stop && ReadListLine(file, line, tooLong)) {
		// A line beyond the buffer would be cut into pieces that name nothing meant: it is
		// refused whole.
		if (tooLong)
			continue;
		const size_t end = line.find_first_of(std::string(" *\0", 3));
		const std::string name = line.substr(0, end == std::string::npos ? line.size() : end);
		if (name.empty() || name.size() >= IFL_NAME_LIMIT || !ContainsBmpSuffix(name))
			continue;
		int repeat = 1;
		if (end != std::string::npos && end + 1 < line.size() && line[end] != '\0') {
			const std::string rest = line.substr(end + 1);
			int read = 0;
			if (std::sscanf(rest.c_str(), "%d", &read) == 1)
				repeat = read;
		}

		std::uint32_t index = 0;
		bool found = false;
		for (std::uint32_t i = 0; i < names.size(); ++i) {
			if (SameNoCase(names[i].c_str(), name.c_str())) {
				index = i;
				found = true;
				break;
			}
		}
		if (!found) {
			if (names.size() >= IFL_MAX_FILES) {
				ShowListLimit(TEXT_TOO_MANY_FILES);
				stop = true;
				break;
			}
			index = static_cast<std::uint32_t>(names.size());
			names.push_back(name);
		}
		for (int r = 0; r < repeat; ++r) {
			if (table.size() >= IFL_MAX_FRAMES) {
				ShowListLimit(TEXT_TOO_MANY_FRAMES);
				break;
			}
			table.push_back(index);
		}
	}
	std::fclose(file);

	if (names.empty() || table.empty())
		return false;
	count = static_cast<std::uint32_t>(names.size());
	materials = new G3DMaterial[count];
	frameCount = static_cast<std::uint32_t>(table.size());
	frameTable = new std::uint32_t[frameCount];
	std::memcpy(frameTable, table.data(), frameCount * sizeof(std::uint32_t));
	G3D* renderer = RendererInstance;
	for (std::uint32_t i = 0; i < count; ++i) {
		materials[i].flags = 0;
		if (renderer != nullptr)
			materials[i].texture = renderer->LoadTexture(BaseNameOf(names[i]).c_str(), nullptr, 0, IFL_TEXTURE_FLAGS);
	}
	return true;
}

void G3DMaterialSet::SetTexture(G3DTexture* texture)
{
	KeepOneMaterial();
	materials[0].texture = texture;
}

void G3DMaterialSet::SetColours(const std::uint32_t* c2, const std::uint32_t* c1, const std::uint32_t* c3,
	const std::uint32_t* c4)
{
	KeepOneMaterial();
	G3DMaterial& material = materials[0];
	if (c2 != nullptr)
		material.colour2 = *c2;
	if (c1 != nullptr)
		material.colour1 = *c1;
	if (c3 != nullptr)
		material.colour3 = *c3;
	if (c4 != nullptr)
		material.colour4 = *c4;
	material.power = 1.0f;
	if (c2 != nullptr)
		BlendForAlpha(material, *c2);
}

void G3DMaterialSet::SetColour(std::uint32_t colour)
{
	if (count == 0 || materials == nullptr)
		return;
	materials[0].colour1 = colour;
	materials[0].colour2 = colour;
	BlendForAlpha(materials[0], colour);
}

void G3DMaterialSet::SetBlendMode(std::uint32_t mode, std::uint32_t n)
{
	if (count == 0 || materials == nullptr)
		return;
	SetBlendBits(materials[n < count ? n : 0], mode);
}

void G3DMaterialSet::SetBlendModeAll(std::uint32_t mode)
{
	for (std::uint32_t i = 0; i < count; ++i)
		SetBlendBits(materials[i], mode);
}

void G3DMaterialSet::SetWrap()
{
	for (std::uint32_t i = 0; i < count; ++i)
		materials[i].flags |= UV_WRAP;
}

const G3DMaterial* G3DMaterialSet::ClampedMaterial(std::int32_t key) const
{
	if (count == 0 || materials == nullptr)
		return nullptr;
	const auto k = static_cast<std::uint32_t>(key);
	std::uint32_t index = 0;
	if (frameTable != nullptr && k < frameCount)
		index = frameTable[k];
	return &materials[index < count ? index : 0];
}

G3DMaterial* G3DMaterialSet::GetFrameMaterial(std::int32_t key)
{
	if (materials == nullptr || count == 0)
		return materials;
	std::uint32_t index = 0;
	if (frameTable != nullptr && frameCount != 0)
		index = frameTable[static_cast<std::uint32_t>(key) % frameCount];
	return &materials[index < count ? index : 0];
}

std::uint8_t G3DMaterialSet::GetBlendMode(std::int32_t key) const
{
	const G3DMaterial* material = ClampedMaterial(key);
	return material != nullptr ? static_cast<std::uint8_t>(material->BlendMode()) : 0;
}

bool G3DMaterialSet::IsTinted(std::int32_t key) const
{
	const G3DMaterial* material = ClampedMaterial(key);
	return material != nullptr && (material->flags & TINTED) != 0;
}

std::uint32_t G3DMaterialSet::GetColour(std::int32_t key) const
{
	const G3DMaterial* material = ClampedMaterial(key);
	return material != nullptr ? material->colour2 : 0xFFFFFFFF;
}

void G3DMaterialSet::ActivateFrame(std::int32_t key)
{
	if (const G3DMaterial* material = ClampedMaterial(key))
		const_cast<G3DMaterial*>(material)->Activate(1);
}

const G3DMaterial* G3DMaterialSet::FirstMaterial() const
{
	if (count == 0 || materials == nullptr)
		return nullptr;
	const std::uint32_t index = frameTable != nullptr && frameCount != 0 ? frameTable[0] : 0;
	return &materials[index < count ? index : 0];
}

void G3DMaterialSet::CopyFrom(const G3DMaterialSet& source)
{
	if (&source == this)
		return;
	FreeMaterials();
	if (source.count != 0 && source.materials != nullptr) {
		count = source.count;
		materials = new G3DMaterial[count];
		for (std::uint32_t i = 0; i < count; ++i)
			materials[i] = source.materials[i];
	}
	if (source.frameCount != 0 && source.frameTable != nullptr) {
		frameCount = source.frameCount;
		frameTable = new std::uint32_t[frameCount];
		for (std::uint32_t i = 0; i < frameCount; ++i)
			frameTable[i] = source.frameTable[i];
	}
	refCount = 0;

	// Leave any chain this set was in, then join the end of the source's.
	if (prevVariant != nullptr)
		prevVariant->nextVariant = nextVariant;
	if (nextVariant != nullptr)
		nextVariant->prevVariant = prevVariant;
	prevVariant = nullptr;
	nextVariant = nullptr;
	auto* last = const_cast<G3DMaterialSet*>(&source);
	while (last->nextVariant != nullptr)
		last = last->nextVariant;
	last->nextVariant = this;
	prevVariant = last;
}

void G3DMaterialSet::SetMaterials(const G3DMaterial* array, std::uint32_t n)
{
	if (array == nullptr || n == 0)
		return;
	FreeMaterials();
	count = n;
	materials = new G3DMaterial[n];
	for (std::uint32_t i = 0; i < n; ++i)
		materials[i] = array[i];
	if (n > 1) {
		frameCount = n;
		frameTable = new std::uint32_t[n];
		for (std::uint32_t i = 0; i < n; ++i)
			frameTable[i] = i;
	}
}

void G3DMaterialSet::MergeDuplicates()
{
	if (count <= 1 || materials == nullptr || frameCount == 0 || frameTable == nullptr)
		return;
	std::vector<std::uint32_t> map(count);
	std::vector<G3DMaterial> kept;
	for (std::uint32_t i = 0; i < count; ++i) {
		const G3DMaterial& m = materials[i];
		std::uint32_t to = static_cast<std::uint32_t>(kept.size());
		for (std::uint32_t k = 0; k < kept.size(); ++k) {
			if (kept[k].texture == m.texture && kept[k].flags == m.flags && kept[k].colour2 == m.colour2) {
				to = k;
				break;
			}
		}
		if (to == kept.size())
			kept.push_back(m);
		map[i] = to;
	}
	if (kept.size() == count)
		return;
	delete[] materials;
	count = static_cast<std::uint32_t>(kept.size());
	materials = new G3DMaterial[count];
	for (std::uint32_t i = 0; i < count; ++i)
		materials[i] = kept[i];
	if (count == 1) {
		DropTable();
		return;
	}
	for (std::uint32_t i = 0; i < frameCount; ++i)
		frameTable[i] = frameTable[i] < map.size() ? map[frameTable[i]] : 0;
}

// ---- the renderer's sets ----

G3DMaterialSet* G3D::CreateMaterialSet()
{
	auto* set = new G3DMaterialSet;
	materialSets.push_back(set);
	return set;
}

void G3D::ReleaseMaterialSet(G3DMaterialSet* set)
{
	if (set == nullptr || RendererInstance == nullptr)
		return;
	// A set nobody holds (count 0) is left to the shutdown rather than freed under a holder
	// that never took a reference.
	if (set->refCount == 0)
		return;
	if (--set->refCount != 0)
		return;
	materialSets.remove(set);
	delete set;
}

G3DMaterialSet* G3D::CreateTeamColourMaterialSet(G3DMaterialSet* set, std::uint32_t colourFlags,
	const std::uint32_t* colourData)
{
	if (set == nullptr || (colourFlags & 0xFF) == 0 || colourData == nullptr)
		return nullptr;

	// A copy for the same colours made before is found again along the chain.
	G3DMaterialSet* head = set;
	while (head->prevVariant != nullptr)
		head = head->prevVariant;
	for (G3DMaterialSet* s = head; s != nullptr; s = s->nextVariant) {
		if (s->count != 0 && s->materials != nullptr && s->materials[0].texture != nullptr &&
			s->materials[0].texture->MatchesTeamColours(colourFlags, colourData))
			return s;
	}

	G3DMaterialSet* copy = CreateMaterialSet();
	copy->CopyFrom(*set);
	++copy->refCount;
	for (std::uint32_t i = 0; i < copy->count; ++i) {
		G3DMaterial& material = copy->materials[i];
		if (material.texture != nullptr)
			material.texture = material.texture->CreateTeamColourVariant(colourFlags, colourData);
	}
	return copy;
}
