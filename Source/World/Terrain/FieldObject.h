#pragma once
// A model placed on the map by the terrain file (rock, tree, building, prop): its record
// and the visual made for it from a model found by name, and its per-frame showing, hiding
// and animation key.
#include <cstdint>
#include <memory>

#include "Render/Scene/G3DMatrix.h"

class G3DXFile;
class cVisual;
class G3DField;

class alignas(16) FieldObject : public G3DAligned16 {
public:
	static constexpr std::uint32_t NAME_BYTES = 260;
	static constexpr std::uint32_t RECORD_BYTES = 308;  // name, position, direction, up, scale
	// Cells around the visible rectangle in which an object still counts as near the view.
	static constexpr std::int32_t NEAR_MARGIN = 3;

	// animationOffset takes rand(), so that like objects do not animate in step.
	FieldObject();
	// Destroys the visual (with its frames, while the renderer that made them lives).
	~FieldObject();
	FieldObject(const FieldObject&) = delete;
	FieldObject& operator=(const FieldObject&) = delete;

	// Reads the 308-byte record; false, nothing created, when the record is cut short.
	// A name without its terminator counts as empty.
	bool ReadRecord(G3DXFile& file);
	// ReadRecord, then CreateVisual.
	bool Read(G3DXFile& file);
	// Finds the model by name (model file names, then the named models, then a named-model
	// load), clones it under "ObjHeader" and places it. False for an empty name, a model
	// that cannot be found or a clone that fails; the visual is then gone.
	bool CreateVisual();
	void DestroyVisual();
	// One frame at frame tick now (ms): hidden when its cell is off the field or more than
	// NEAR_MARGIN cells outside the field's visible rectangle; when its cell is in view or its
	// box projects into the view, the animation key of the tick, shown, and tinted by the
	// terrain light; otherwise left as it was. Nothing without a visual and root frame.
	void UpdateForFrame(const G3DField& field, std::uint32_t now);

	float position[4] = {0, 0, 0, 1};
	float direction[4] = {0, 0, 1, 0};
	float up[4] = {0, 1, 0, 0};
	cVisual* visual = nullptr;  // owned
	char modelName[NAME_BYTES] = {};
	float scale[3] = {1, 1, 1};
	std::int32_t animationOffset = 0;
	std::uint32_t rendererSerial = 0;  // of the renderer the visual's frames belong to
};
