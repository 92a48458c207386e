#pragma once
// Test helpers for code that works relative to the current folder: a fresh folder under the
// system temporary folder, named after the running test, made current for the test's
// lifetime and removed afterwards; plus small file writers and readers.
#include <gtest/gtest.h>
#include <windows.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace testing_support {

inline std::wstring Widen(const std::string& text)
{
	return std::wstring(text.begin(), text.end());
}

class TempFolder {
public:
	TempFolder()
	{
		const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
		std::string name = "zelt_";
		if (info != nullptr) name += std::string(info->test_suite_name()) + "_" + info->name();
		for (char& c : name)
			if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') c = '_';
		wchar_t temp[MAX_PATH];
		GetTempPathW(MAX_PATH, temp);
		path = std::filesystem::path(temp) / Widen(name);
		std::error_code ignored;
		std::filesystem::remove_all(path, ignored);
		std::filesystem::create_directories(path);
		wchar_t previous[MAX_PATH];
		GetCurrentDirectoryW(MAX_PATH, previous);
		original = previous;
		SetCurrentDirectoryW(path.c_str());
	}
	~TempFolder()
	{
		SetCurrentDirectoryW(original.c_str());
		std::error_code ignored;
		std::filesystem::remove_all(path, ignored);
	}
	TempFolder(const TempFolder&) = delete;
	TempFolder& operator=(const TempFolder&) = delete;

	const std::filesystem::path& Path() const { return path; }

private:
	std::filesystem::path path;
	std::wstring original;
};

// Writes bytes to a file relative to the current folder, making its folders first.
inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes)
{
	if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
	std::ofstream out(file, std::ios::binary | std::ios::trunc);
	out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadBytes(const std::filesystem::path& file)
{
	std::ifstream in(file, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace testing_support
