// The frame, visual-object, keyframe-track and baked-animation chunks of the model files,
// and the loading of a whole file into a frame. Counts are checked against the bytes the
// file has left before anything is allocated; the index table of an animation against its
// matrices.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "Core/Data/DataFile.h"
#include "Core/Shell/ErrorDialog.h"
#include "Render/Device/G3D.h"
#include "Render/Model/G3DMaterial.h"
#include "Render/Model/G3DMesh.h"
#include "Render/Model/G3DXFile.h"
#include "Render/Scene/G3DAnimation.h"
#include "Render/Scene/G3DFrame.h"
#include "Render/Scene/G3DModelInfo.h"

namespace {

constexpr std::uint32_t KIND_TRACK = 0x0000;
constexpr std::uint32_t KIND_FRAME_OLDEST = 0x0001;
constexpr std::uint32_t KIND_FRAME_TEXT = 0x000A;
constexpr std::uint32_t KIND_FRAME_TEXT_FLAGS = 0x000B;
constexpr std::uint32_t KIND_FRAME = 0x0010;
constexpr std::uint32_t KIND_FRAME_ONE_MATRIX = 0x0012;
constexpr std::uint32_t KIND_VISUAL_OLD = 0x0007;
constexpr std::uint32_t KIND_VISUAL = 0x000D;
constexpr std::uint32_t KIND_ANIMATION_TRANSPOSED = 0x0009;
constexpr std::uint32_t KIND_ANIMATION = 0x0011;
constexpr std::uint32_t KIND_ANIMATION_INDEXED = 0x0016;
constexpr std::uint32_t KIND_MATERIALS_OLDEST = 0x0003;
constexpr std::uint32_t KIND_MATERIALS = 0x000E;
constexpr std::uint32_t KIND_MATERIALS_NEW = 0x0017;

constexpr std::uint32_t NAME_MAX = 255;
constexpr std::uint32_t TRACKS_PER_FRAME = 3;
constexpr std::uint64_t TRACK_KEY_BYTES = 20;
constexpr std::uint64_t MATRIX_BYTES = 64;
// The longest file name the load error names.
constexpr std::size_t ERROR_NAME_LIMIT = 200;

std::uint32_t KindOf(std::uint32_t tag) { return tag - G3DXFile::TAG_BASE; }

bool IsFrameKind(std::uint32_t kind)
{
	return kind == KIND_FRAME_OLDEST || kind == KIND_FRAME_TEXT || kind == KIND_FRAME_TEXT_FLAGS || kind == KIND_FRAME ||
		kind == KIND_FRAME_ONE_MATRIX;
}

bool IsMaterialKind(std::uint32_t kind)
{
	return kind == KIND_MATERIALS_OLDEST || kind == KIND_VISUAL_OLD || kind == KIND_MATERIALS || kind == KIND_MATERIALS_NEW;
}

bool ReadMatrix(G3DXFile& reader, float out[16], bool transposed)
{
	float m[16];
	if (!reader.Read(m, sizeof m))
		return false;
	for (int r = 0; r < 4; ++r)
		for (int c = 0; c < 4; ++c)
			out[r * 4 + c] = transposed ? m[c * 4 + r] : m[r * 4 + c];
	return true;
}

void Fail(const char* text) { ShowErrorDialogA(text); }

}  // namespace

bool G3DTrack::ReadChunk(G3DXFile& reader)
{
	if (KindOf(reader.ScanTag()) != KIND_TRACK)
		return false;
	const std::uint32_t trackKind = reader.ScanNumber();
	const std::uint32_t last = reader.ScanNumber();
	const std::uint32_t n = reader.ScanNumber();
	if (std::uint64_t{n} * TRACK_KEY_BYTES > reader.Left())
		return false;
	G3DTrackKey* read = n != 0 ? new G3DTrackKey[n] : nullptr;
	for (std::uint32_t i = 0; i < n; ++i) {
		reader.ReadU32(read[i].frame);
		for (float& v : read[i].value)
			reader.ReadF32(v);
	}
	SetKeys(read, n);
	delete[] read;
	kind = trackKind;
	lastFrame = last;
	return reader.ScanTag() == G3DXFile::END_TAG;
}

bool G3DAnimation::ReadChunk(G3DXFile& reader)
{
	const std::uint32_t kind = KindOf(reader.ScanTag());
	if (kind != KIND_ANIMATION_TRANSPOSED && kind != KIND_ANIMATION && kind != KIND_ANIMATION_INDEXED)
		return false;
	const std::uint32_t n = reader.ScanNumber();
	if (n == 0 || n > MAX_MATRICES || std::uint64_t{n} * MATRIX_BYTES > reader.Left() || !Resize(n))
		return false;
	for (std::uint32_t i = 0; i < n; ++i) {
		if (!ReadMatrix(reader, matrices[i].m, kind == KIND_ANIMATION_TRANSPOSED))
			return false;
	}
	if (kind == KIND_ANIMATION_INDEXED) {
		const std::uint32_t keys = reader.ScanNumber();
		if (keys > MAX_KEYS || std::uint64_t{keys} * 2 > reader.Left())
			return false;
		std::uint16_t* table = keys != 0 ? new std::uint16_t[keys] : nullptr;
		const bool read = keys == 0 || reader.Read(table, keys * 2);
		// Every key must name one of the matrices.
		const bool taken = read && (keys == 0 || SetIndexTable(table, keys));
		delete[] table;
		if (!taken)
			return false;
	}
	return reader.ScanTag() == G3DXFile::END_TAG;
}

bool G3DVisualObject::ReadChunk(G3DXFile& reader)
{
	G3D* renderer = RendererInstance;
	if (mesh != nullptr || materials != nullptr || renderer == nullptr)
		return false;
	const std::uint32_t kind = KindOf(reader.ScanTag());
	if (kind != KIND_VISUAL_OLD && kind != KIND_VISUAL)
		return false;
	const std::uint32_t next = reader.PeekTag();
	if (IsMaterialKind(KindOf(next))) {
		// A set that fails stays in the renderer's list until shutdown, as every object made
		// before a failure does.
		G3DMaterialSet* set = renderer->CreateMaterialSet();
		if (!set->ReadChunk(reader))
			return false;
		SetMaterialSet(set);
	}
	// The old kinds write a number before the mesh.
	if (next <= G3DXFile::TAG_BASE + KIND_VISUAL_OLD)
		reader.ScanNumber();
	G3DMesh* read = renderer->CreateMesh();
	if (!read->ReadChunk(reader))
		return false;  // the mesh stays in the renderer's list until shutdown
	SetMesh(read);
	return true;
}

bool G3DFrame::ReadChunk(G3DXFile& reader)
{
	G3D* renderer = RendererInstance;
	if (firstChild != nullptr || visuals != nullptr) {
		Fail("Frame Load error.");
		return false;
	}
	if (renderer == nullptr)
		return false;
	const std::uint32_t kind = KindOf(reader.ScanTag());
	if (!IsFrameKind(kind))
		return false;
	const bool text = kind == KIND_FRAME_OLDEST || kind == KIND_FRAME_TEXT || kind == KIND_FRAME_TEXT_FLAGS;
	std::uint32_t length = 0;
	if (text)
		length = reader.ScanNumber();
	else if (!reader.ReadU32(length))
		return false;
	if (length > NAME_MAX || length > reader.Left())
		return false;
	std::string chunkName(length, '\0');
	if (length != 0 && !reader.Read(chunkName.data(), length))
		return false;
	SetName(chunkName.c_str());
	if (!ReadMatrix(reader, matrix, text))
		return false;
	if (kind != KIND_FRAME_ONE_MATRIX) {
		float skipped[16];
		if (!ReadMatrix(reader, skipped, false))
			return false;
	}
	if (kind == KIND_FRAME_TEXT_FLAGS || kind == KIND_FRAME || kind == KIND_FRAME_ONE_MATRIX) {
		if (!reader.ReadU32(flags))
			return false;
	}

	G3DTrack tracks[TRACKS_PER_FRAME];
	std::uint32_t trackCount = 0;
	for (;;) {
		const std::int32_t at = reader.Position();
		const std::uint32_t tag = reader.ScanTag();
		const std::uint32_t child = KindOf(tag);
		reader.Seek(at);
		if (tag == G3DXFile::END_TAG) {
			reader.ScanTag();
			break;
		}
		if (child == KIND_TRACK) {
			// At most three tracks a frame: a fourth is read and dropped.
			G3DTrack spare;
			G3DTrack& track = trackCount < TRACKS_PER_FRAME ? tracks[trackCount] : spare;
			if (!track.ReadChunk(reader))
				Fail("Animation Parsing Error.");
			else if (trackCount < TRACKS_PER_FRAME)
				++trackCount;
			continue;
		}
		if (IsFrameKind(child)) {
			G3DFrame* nested = renderer->CreateFrame(nullptr, -1);
			AddChild(nested);
			if (!nested->ReadChunk(reader)) {
				Fail("Frame Parsing Error.");
				return false;
			}
			continue;
		}
		if (child == KIND_VISUAL_OLD || child == KIND_VISUAL) {
			auto* node = new G3DVisualObject;
			const bool read = node->ReadChunk(reader);
			if (!read)
				Fail("VisualObject Parsing Error.");
			// The node is appended even when it failed, with what it read.
			if (visuals == nullptr) {
				SetVisuals(node);
			} else {
				G3DVisualObject::Append(visuals, node);
			}
			if (!read && reader.Position() == at)
				return false;  // nothing was read: the next child cannot be found
			continue;
		}
		if (child == KIND_ANIMATION_TRANSPOSED || child == KIND_ANIMATION || child == KIND_ANIMATION_INDEXED) {
			G3DAnimation* baked = renderer->CreateAnimation();
			if (!baked->ReadChunk(reader))
				Fail("Animation2 Parsing Error.");
			SetAnimation(baked);
			if (reader.Position() == at)
				return false;
			continue;
		}
		Fail("Parsing Error.");
		return false;
	}
	if (kind == KIND_FRAME_OLDEST && trackCount != 0) {
		const G3DTrack* position = nullptr;
		const G3DTrack* scale = nullptr;
		const G3DTrack* rotation = nullptr;
		for (std::uint32_t i = 0; i < trackCount; ++i) {
			if (tracks[i].kind == G3DTrack::POSITION)
				position = &tracks[i];
			else if (tracks[i].kind == G3DTrack::SCALE)
				scale = &tracks[i];
			else if (tracks[i].kind == G3DTrack::ROTATION)
				rotation = &tracks[i];
		}
		BuildTrackAnimation(position, scale, rotation);
	}
	return true;
}

namespace {

// Every mesh of the tree fits the drawing, shadow and picking buffers.
bool FitsModelBuffers(const G3DFrame& frame)
{
	for (const G3DVisualObject* v = frame.visuals; v != nullptr; v = v->next) {
		if (v->mesh != nullptr && !v->mesh->FitsModelBuffers())
			return false;
	}
	for (const G3DFrame* child = frame.firstChild; child != nullptr; child = child->next) {
		if (!FitsModelBuffers(*child))
			return false;
	}
	return true;
}

// A model that failed leaves nothing of it behind: the part read so far is released, so
// that the frame is the empty frame it was.
void EmptyFrame(G3D& renderer, G3DFrame& frame)
{
	while (frame.firstChild != nullptr)
		renderer.ReleaseFrame(frame.firstChild);
	G3DVisualObject::ReleaseHead(frame.visuals);
	frame.visuals = nullptr;
	frame.SetAnimation(nullptr);
}

}  // namespace

bool G3DXFile::LoadGX(const char* fileName, G3DFrame* frame)
{
	G3D* renderer = RendererInstance;
	if (fileName == nullptr || *fileName == '\0' || frame == nullptr || renderer == nullptr)
		return false;
	if (frame->firstChild != nullptr || frame->visuals != nullptr)
		return false;
	G3DXFile reader;
	if (!reader.ReadAll(OpenDataFileA(fileName, "rb")))
		return false;  // "file not found": the client's trace discards it
	renderer->modelTextureMark = renderer->lowTextures;
	const bool read = frame->ReadChunk(reader) && FitsModelBuffers(*frame);
	renderer->modelTextureMark = false;
	if (!read) {
		EmptyFrame(*renderer, *frame);
		if (std::strlen(fileName) < ERROR_NAME_LIMIT) {
			char text[ERROR_NAME_LIMIT + 32];
			std::snprintf(text, sizeof text, "[%s] LoadGX Error.", fileName);
			ShowErrorDialogA(text);
		}
		return false;
	}
	frame->SetName(fileName);
	frame->Prepare();
	return true;
}
