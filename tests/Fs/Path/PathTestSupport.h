#pragma once
// Builds the passability layers of the path tests from text grids through a real ".pas" file
// in the test's temporary folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Core/TempFolder.h"
#include "Fs/Path/PasWriter.h"
#include "Fs/Path/PassabilityField.h"

namespace path_test {

// Reads bytes as a ".pas" file into field.
inline PassabilityField::ReadResult ReadPasBytes(PassabilityField& field, const std::string& bytes,
	const std::string& name = "map.pas")
{
	testing_support::WriteBytes(name, bytes);
	std::FILE* file = std::fopen(name.c_str(), "rb");
	EXPECT_NE(file, nullptr);
	if (file == nullptr)
		return PassabilityField::ReadResult::TooLarge;
	const auto result = field.ReadPas(file);
	std::fclose(file);
	return result;
}

inline void ReadGrid(PassabilityField& field, const std::vector<std::string>& rows)
{
	ASSERT_EQ(ReadPasBytes(field, pas_writer::Pas(rows)), PassabilityField::ReadResult::Read);
}

// The cells of a layer, frame included.
inline std::vector<std::int32_t> Snapshot(const PassabilityField& field)
{
	std::vector<std::int32_t> all;
	for (std::int32_t k = 0; k < PassabilityField::LAYER_COUNT; ++k) {
		const std::int32_t* cells = field.Layer(k);
		if (cells != nullptr)
			all.insert(all.end(), cells, cells + field.LayerElements());
	}
	return all;
}

}  // namespace path_test
