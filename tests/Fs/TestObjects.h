#pragma once
// Bare game objects for the tests of the layers that walk the world list (renderer,
// effects, messages): an object of no particular class and a plain object with hit
// points, each with only its id set. Their visuals belong to the test, not to them.
#include <cstdint>

#include "Fs/Objects/ObjectEnergized.h"

class TestObject : public cObject {
public:
	explicit TestObject(std::int32_t objectId) { id = objectId; }
	~TestObject() override { visual = nullptr; }
	bool Init(const SPAWNINFO&) override { return true; }
	void Update() override {}
	void Idle() override {}
	void Die() override {}
	void CopyFromSpawn(const SPAWNINFO&) override {}
	bool CreateVisual(std::int32_t, const SPAWNINFO&) override { return false; }
};

inline TestObject* NewTestObject(std::int32_t objectId) { return new TestObject(objectId); }

class TestEnergized : public cObjectEnergized {
public:
	explicit TestEnergized(std::int32_t objectId) { id = objectId; }
	~TestEnergized() override { visual = nullptr; }
};

inline TestEnergized* NewTestEnergized(std::int32_t objectId) { return new TestEnergized(objectId); }
